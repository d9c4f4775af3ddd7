/*
 * Builds a vtl::panel around a layout holding a label, once framed and once topless. It checks the
 * inner frame's object name, the margins of both layouts, the generated style sheet and sampled
 * pixels of the rendered border. Each data row pairs the topless flag with the frame name, the
 * expected top margin and the colour expected at the top edge.
 */
#include "vtl/panel.h"

#include "test_main.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The border image is scaled smoothly, which may move a channel by a step or two.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

} // namespace

class tst_panel : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
};

void tst_panel::frame_data()
{
    QTest::addColumn<bool>("topless");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("top_margin");
    QTest::addColumn<QColor>("top_edge");
    // The framed panel keeps a 3-pixel margin on all four sides, while the topless one drops only
    // the top margin to zero and samples a different colour at its top edge.
    QTest::newRow("framed") << false << "vtl--panel" << 3 << QColor(30, 30, 30);
    QTest::newRow("topless") << true << "vtl--panel_topless" << 0 << QColor(47, 47, 47);
}

void tst_panel::frame()
{
    QFETCH(bool, topless);
    QFETCH(QString, name);
    QFETCH(int, top_margin);
    QFETCH(QColor, top_edge);

    auto* content = new QVBoxLayout;
    auto* label = new QLabel("inside");
    content->addWidget(label);
    vtl::panel panel(content, topless);

    auto* frame = panel.findChild<QWidget*>(name);
    QVERIFY(frame);
    QCOMPARE(frame->layout()->contentsMargins(), QMargins(3, top_margin, 3, 3));
    // The panel's own layout has zero margins, so all the inset comes from the frame's layout.
    QCOMPARE(panel.layout()->contentsMargins(), QMargins());
    QVERIFY(frame->isAncestorOf(label));
    // The suffix picks both the selector and the image, so a topless panel styles
    // #vtl--panel_topless with border_topless.png.
    const QString suffix = topless ? "_topless" : "";
    QCOMPARE(panel.styleSheet(), QString("#vtl--panel%1 {border-style:solid; border-width:3px; "
                                         "border-image:url(:/gui/panel/border%1.png) 3 stretch;}")
                                     .arg(suffix));

    panel.resize(100, 60);
    const QImage image = panel.grab().toImage();
    // Column 0 hits the outermost border pixel and column 1 the next one in, at half the 60-pixel
    // height.
    QVERIFY(near(image.pixelColor(50, 0), top_edge));
    QVERIFY(near(image.pixelColor(0, 30), QColor(30, 30, 30)));
    QVERIFY(near(image.pixelColor(1, 30), QColor(99, 99, 99)));
}

ORBALIN_TEST_MAIN(tst_panel)
#include "tst_panel.moc"
