/*
 * Asks the screen that presented the source to dismiss; without a source or presenter it does
 * nothing.
 */
#include "app/shared/DismissSegue.h"

#include "platform/ui/ViewController.h"

void DismissSegue::perform()
{
    if (!m_source)
        return;
    if (ViewController *presenter = m_source->presentingViewController())
        presenter->dismiss();
}
