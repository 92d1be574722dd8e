/*
 * Registers the elements screen and the detail screen in the main storyboard under fixed
 * identifiers. The elements screen's detail segue names that same storyboard and identifier, so
 * the two must stay in step.
 */
#include "activation/ActivationScenes.h"

#include "activation/choice/ActivationChoiceScenes.h"
#include "activation/elements/ActivationDetailViewController.h"
#include "activation/elements/ActivationElementsSelectionViewController.h"
#include "platform/ui/Storyboard.h"

void registerActivationElementsScenes()
{
    Storyboard::registerScene<ActivationElementsSelectionViewController>(Storyboard::mainName(),
                                                                         ActivationScenes::elementsIdentifier);
    Storyboard::registerScene<ActivationDetailViewController>(Storyboard::mainName(),
                                                              ActivationScenes::detailIdentifier);
}
