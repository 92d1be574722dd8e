/*
 * Fills the pager with the scenes named by pageIdentifiers(), in that order. Loading the view
 * triggers the making of the pages, and later requests return the same controllers.
 */
#include "sellingsheet/editor/OrderSheetFatherController.h"

#include "app/kit/SharedStyle.h"
#include "platform/ui/Storyboard.h"

#include <QDebug>

OrderSheetFatherController::OrderSheetFatherController(QWidget *parent) : PageViewController(parent)
{
    setObjectName(storyboardIdentifier());
    SharedStyle::applyDarkScreen(this);
}

QList<ViewController *> OrderSheetFatherController::orderedViewControllers()
{
    if (!m_pagesMade) {
        // Set before the pages are made, so no later call builds them again, even when a scene was
        // missing and its page was left out.
        m_pagesMade = true;
        QList<ViewController *> pages;
        for (const QString &identifier : pageIdentifiers()) {
            if (ViewController *page = Storyboard(Storyboard::mainName()).instantiateViewController(identifier))
                pages.append(page);
            else
                qInfo().noquote() << QStringLiteral("Selling-sheet editor page missing: ") + identifier;
        }
        setViewControllers(pages);
    }
    return viewControllers();
}

void OrderSheetFatherController::viewDidLoad()
{
    PageViewController::viewDidLoad();
    orderedViewControllers();
}
