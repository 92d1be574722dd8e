/*
 * Exercises the small shared pieces of the UI kit through their public calls: hex colour parsing,
 * the rounded field and views, the colour swatch, the snapping layout, the emptying of a row
 * layout and the dismissing segue. Each test slot builds its own objects and keeps nothing for the
 * next one, so a slot can run alone. Widgets are shown and exposed first where clicks, painting or
 * scroll bounds matter; the rounded views are never shown and get their layout pass from a direct
 * layoutSubviews() call. Results that arrive later are polled with a time limit.
 */
#include "app/shared/DismissSegue.h"
#include "app/kit/HexColor.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedViews.h"
#include "app/kit/SnappingCollectionViewLayout.h"

#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {
// A collection whose items sit where a test puts them.
class FixedCells : public CollectionViewDataSource {
public:
    // The empty collection in snappingWithoutItemsOrView() relies on this default of 0.
    int count = 0;
    int numberOfItemsInSection(CollectionView *, int) override { return count; }
    CollectionViewCell *cellForItemAt(CollectionView *view, const IndexPath &path) override
    {
        // The view must have a cell class registered under "cell" before it reloads.
        return view->dequeueReusableCell(QStringLiteral("cell"), path);
    }
};
}

// Qt Test runs the private slots as tests. A slot ending in _data runs before its namesake, which
// is then called once for each row added there.
class TestSharedViews : public QObject {
    Q_OBJECT

private slots:
    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("upper case") << "#FF4A4A" << true << 255 << 74 << 74;
        QTest::newRow("lower case") << "#ff4a4a" << true << 255 << 74 << 74;
        QTest::newRow("black") << "#000000" << true << 0 << 0 << 0;
        QTest::newRow("no hash") << "FF4A4A" << false << 0 << 0 << 0;
        QTest::newRow("five digits") << "#FF4A4" << false << 0 << 0 << 0;
        QTest::newRow("seven digits") << "#FF4A4A0" << false << 0 << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0 << 0;
        QTest::newRow("no hex digit") << "#GGHHII" << false << 0 << 0 << 0;
        // The first two digits are valid: the text has to be refused as a whole, not read as far
        // as it goes.
        QTest::newRow("partly hex") << "#12ZZZZ" << false << 0 << 0 << 0;
        // Six characters follow the hash, so the length is right. Qt's base 16 conversion takes 0x
        // as a prefix and would read this as 0x1234.
        QTest::newRow("hex prefix") << "#0x1234" << false << 0 << 0 << 0;
        // The length is right here too, and Qt's number conversion skips leading blanks, so a
        // successful conversion alone does not prove six digits.
        QTest::newRow("leading blank") << "# 12345" << false << 0 << 0 << 0;
    }

    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const std::optional<QColor> colour = colorWithHexString(text);
        QCOMPARE(colour.has_value(), valid);
        // An invalid text has no colour to read, so the zeros in those rows are only fillers and
        // are never compared.
        if (!valid)
            return;
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QCOMPARE(colour->red(), red);
        QCOMPARE(colour->green(), green);
        QCOMPARE(colour->blue(), blue);
        QCOMPARE(colour->alphaF(), 1.0);
    }

    void textFieldShowsClearButtonOnlyWithText()
    {
        RoundedUITextField field;
        field.resize(200, 40);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // Half the height of 40, which makes the ends full semicircles.
        QCOMPARE(field.cornerRadius(), 20.0);
        // The button is absent, not just hidden, while the field is empty.
        QVERIFY(!field.actionButton());

        int calls = 0;
        field.buttonAction = [&calls] { ++calls; };
        QTest::keyClicks(&field, "Bar");
        QVERIFY(field.actionButton());
        QCOMPARE(field.actionButton()->size(), QSize(20, 20));
        // Centred 0.4 of the height from the right end.
        QCOMPARE(field.actionButton()->geometry().center().x() + 1, 200 - 16);

        // Created after the typing, so that it counts only signals caused by the click. Clearing
        // through the button must not look like an edit by the user.
        QSignalSpy edited(&field, &QLineEdit::textEdited);
        QTest::mouseClick(field.actionButton(), Qt::LeftButton);
        QCOMPARE(field.text(), QString());
        QCOMPARE(calls, 1);
        QCOMPARE(edited.count(), 0);
        // The button may outlive the click for a moment, hence the polling instead of a direct
        // check.
        QTRY_VERIFY_WITH_TIMEOUT(!field.actionButton(), 1000);
    }

    void textRectanglesKeepClearOfTheEnds()
    {
        RoundedUITextField field;
        field.resize(200, 40);
        // Ten points are kept free at either end: 200 - 2 * 10 = 180. The field need not be shown
        // for these calls.
        QCOMPARE(field.textRectForBounds(QRect(0, 0, 200, 40)), QRect(10, 0, 180, 40));
        QCOMPARE(field.editingRectForBounds(QRect(0, 0, 200, 40)), QRect(10, 0, 180, 40));
        field.setText(QStringLiteral("x"));
        // With text the right side gives up 20 more points for the button, 180 - 20 = 160, while
        // the left edge stays at 10.
        QCOMPARE(field.editingRectForBounds(QRect(0, 0, 200, 40)), QRect(10, 0, 160, 40));
        // The clear button shows while the field is not edited too: the text keeps clear of it.
        QCOMPARE(field.textRectForBounds(QRect(0, 0, 200, 40)), QRect(10, 0, 160, 40));
    }

    void placeholderColour()
    {
        RoundedUITextField field;
        // Without a placeholder text the colour is dropped, not remembered, so the text has to be
        // set before the colour.
        field.setPlaceholderColor(Qt::red);
        QCOMPARE(field.placeholderColor(), QColor(Qt::transparent));
        field.setPlaceholderText(QStringLiteral("Nombre"));
        field.setPlaceholderColor(Qt::red);
        QCOMPARE(field.placeholderColor(), QColor(Qt::red));
    }

    void fieldStaysAPillInsideAGroupWithAStyleSheet()
    {
        // A style sheet on a group around the field (a settings group, a list) must not
        // have its square filled over the pill.
        QWidget group;
        group.setObjectName(QStringLiteral("group"));
        // A plain QWidget paints its style sheet background only with this attribute; without it
        // the grabbed picture would lack the colour compared below.
        group.setAttribute(Qt::WA_StyledBackground);
        group.setStyleSheet(QStringLiteral("#group { background-color: #102030; }"));
        auto *layout = new QHBoxLayout(&group);
        layout->setContentsMargins(10, 10, 10, 10);
        auto *field = new RoundedUITextField(&group);
        field->setText(QStringLiteral("40"));
        field->setFixedSize(200, 40);
        layout->addWidget(field);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        const QImage shot = group.grab().toImage();
        const QColor behind(0x10, 0x20, 0x30);
        // The corner shows the group; the pill's outline at its left end stays drawn.
        QCOMPARE(QColor(shot.pixel(field->mapTo(&group, QPoint(2, 2)))), behind);
        QVERIFY(QColor(shot.pixel(field->mapTo(&group, QPoint(0, field->height() / 2)))) != behind);
    }

    void roundedViewsOnEveryLayoutPass()
    {
        RoundedUIView given;
        // A width set before the layout pass is kept; the default of 1 goes only to a view without
        // one, as `plain` shows.
        ViewBorder::setBorderWidth(&given, 3);
        given.resize(100, 50);
        given.layoutSubviews();
        QCOMPARE(ViewBorder::borderWidth(&given), 3.0);
        // Less than half the height, which would be 25.
        QCOMPARE(given.cornerRadius(), 22.5);

        RoundedUIView plain;
        plain.layoutSubviews();
        QCOMPARE(ViewBorder::borderWidth(&plain), 1.0);

        TopRoundedUIView top;
        top.layoutSubviews();
        // The corners are a bit mask: 3 for the top pair and 12 for the bottom pair have no bit in
        // common.
        QCOMPARE(top.maskedCorners(), 3);
        BottomRoundedUIView bottom;
        bottom.layoutSubviews();
        QCOMPARE(bottom.maskedCorners(), 12);

        RoundedUIButton button(QStringLiteral("Enviar"));
        button.resize(120, 44);
        button.layoutSubviews();
        QCOMPARE(button.cornerRadius(), 22.0);
        // The radius is worked out again at each pass, so a taller button goes from 22 to 30 and
        // does not keep its first value.
        button.resize(120, 60);
        button.layoutSubviews();
        QCOMPARE(button.cornerRadius(), 30.0);
        QCOMPARE(button.titleEdgeInsets(), QMargins(20, 5, 20, 5));

        RoundedUILabel label(QStringLiteral("1"));
        // Centring is in place from construction, before any layout pass.
        QCOMPARE(label.alignment(), Qt::AlignCenter);
        label.resize(30, 30);
        label.layoutSubviews();
        QCOMPARE(label.cornerRadius(), 15.0);
        QCOMPARE(ViewBorder::borderWidth(&label), 1.5);
    }

    void swatchRing()
    {
        SelectableCircleUIView swatch;
        swatch.resize(40, 40);
        swatch.setColor(QColor(Qt::blue));
        QCOMPARE(swatch.color(), std::optional<QColor>(QColor(Qt::blue)));
        // No colour is stored as transparent: the getter then returns a filled optional, not an
        // empty one.
        swatch.setRingColor(std::nullopt);
        QCOMPARE(swatch.ringColor(), std::optional<QColor>(QColor(Qt::transparent)));
        swatch.updateCornerRadius();
        // The radius follows the ring's own height, which need not equal the swatch's 40.
        QCOMPARE(swatch.ringView->cornerRadius(), swatch.ringView->height() * 0.5);
    }

    void snapping_data()
    {
        QTest::addColumn<qreal>("proposed");
        QTest::addColumn<qreal>("resting");
        // Items start at 0, 310 and 620. From 400 the second is 90 away and the third 220; from
        // 470 they are 160 and 150 away.
        QTest::newRow("nearer the second") << 400.0 << 310.0;
        QTest::newRow("nearer the third") << 470.0 << 620.0;
        QTest::newRow("on an item") << 310.0 << 310.0;
        // 155 lies as far from 0 as from 310: the first item the layout returns wins.
        QTest::newRow("a tie") << 155.0 << 0.0;
    }

    void snapping()
    {
        QFETCH(qreal, proposed);
        QFETCH(qreal, resting);
        // Declared before the view, so it is destroyed after the view that points to it.
        FixedCells cells;
        cells.count = 3;
        CollectionView view;
        // Scroll bars could take space from the viewport and change the bounds checked below.
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.resize(320, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.boundsSize(), QSizeF(320, 200));
        auto layout = std::make_unique<SnappingCollectionViewLayout>();
        // The raw pointer is taken before the layout is moved into the view, since `layout` is
        // null afterwards.
        SnappingCollectionViewLayout *snapping = layout.get();
        layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
        layout->itemSize = QSizeF(300, 150);
        layout->minimumLineSpacing = 10;
        view.setCollectionViewLayout(std::move(layout));
        view.registerCell<CollectionViewCell>(QStringLiteral("cell"));
        view.dataSource = &cells;
        view.reloadData();
        // Confirms the spacing the data rows assume: 300 wide plus a gap of 10.
        QCOMPARE(view.cellForItemAt({0, 1})->x(), 310);
        // Snapping acts along the scroll direction only, so the y of 7 has to come back untouched.
        QCOMPARE(snapping->targetContentOffsetForProposedContentOffset(QPointF(proposed, 7), QPointF()),
                 QPointF(resting, 7));
    }

    void snappingWithoutItemsOrView()
    {
        FixedCells cells;
        CollectionView view;
        view.resize(320, 200);
        auto layout = std::make_unique<SnappingCollectionViewLayout>();
        SnappingCollectionViewLayout *snapping = layout.get();
        layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::horizontal;
        view.setCollectionViewLayout(std::move(layout));
        view.dataSource = &cells;
        view.reloadData();
        // With no item to snap to, the proposed offset is returned as it is.
        QCOMPARE(snapping->targetContentOffsetForProposedContentOffset(QPointF(123, 0), QPointF()), QPointF(123, 0));

        // A layout never handed to a view has no current index, and asking for it must not need a
        // view.
        SnappingCollectionViewLayout detached;
        QVERIFY(!detached.currentIndex());
    }

    void removingArrangedSubviewsEmptiesTheRow()
    {
        QWidget row;
        auto *stack = new QHBoxLayout(&row);
        QPointer<QLabel> first = new QLabel(QStringLiteral("a"), &row);
        stack->addWidget(first);
        stack->addWidget(new QLabel(QStringLiteral("b"), &row));
        removeAllArrangedSubviews(stack);
        QCOMPARE(stack->count(), 0);
        // The label is detached at once but still alive here; a QPointer to a deleted label would
        // be null and could not be followed.
        QVERIFY(!first->parent());
        // Deferred deletes wait for an event loop, which is not running in this slot, so they are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
    }

    void dismissSegueClosesOnlyWhatWasPresented()
    {
        AppWindow window;
        auto *root = new ViewController;
        window.setRootViewController(root);
        window.show();
        // The root was not presented by anything, so performing the segue on it must leave it in
        // place.
        DismissSegue(root).perform();
        QCOMPARE(window.rootViewController(), root);

        auto *presented = new ViewController;
        root->present(presented);
        QCOMPARE(root->presentedViewController(), presented);
        DismissSegue(presented).perform();
        // The segue object is gone once its statement ends, yet the dismissal may finish later,
        // hence the polling.
        QTRY_VERIFY_WITH_TIMEOUT(!root->presentedViewController(), 2000);
    }
};

// Supplies main() with the application object widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source.
QTEST_MAIN(TestSharedViews)
#include "tst_sharedviews.moc"
