#pragma once

#include "sellingsheet/editor/PageViewController.h"

// The selling-sheet editor: the style page, the general data page and the modules page,
// made once per editor from the "Main" scenes and swiped one at a time. The pages share
// the sheet in StyleSingleton; each reads it when it comes on screen and writes its part
// back when it leaves.
class OrderSheetFatherController : public PageViewController {
    Q_OBJECT
public:
    explicit OrderSheetFatherController(QWidget *parent = nullptr);

    static QString storyboardIdentifier() { return QStringLiteral("OrderSheetFatherController"); }
    static QStringList pageIdentifiers()
    {
        return {QStringLiteral("carouselController"), QStringLiteral("dataView"), QStringLiteral("modulesController")};
    }

    // The pages in their order, made on first use.
    QList<ViewController *> orderedViewControllers();

protected:
    void viewDidLoad() override;

private:
    bool m_pagesMade = false;
};
