// The compiled-in resources: every image the program and its sheet name loads through its image
// plugin at its size, the font reports its family, the translation loads, and the style sheet
// parses, names only existing images and keeps the rule order that decides mixed states.
#include "gui_test_support.h"
#include "resources/brimvale_resources.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTranslator>
#include <QtGui/QFontDatabase>
#include <QtGui/QImageReader>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <string>
#include <vector>

namespace {

// One expected image: its resource path, the format name QImageReader must report for it, and its
// size in pixels.
struct image_case_t {
    std::string path;
    const char* format;
    QSize size;
};

// The fixed list holds 22 images, and the loops below add the generated check box and radio button
// icons: 3 states times 4 looks gives 12, and 2 times 4 gives 8, so 42 cases in all.
std::vector<image_case_t> image_cases()
{
    std::vector<image_case_t> cases = {
        {":/image/widget/combo_box/arrow_down_rest.svg", "svg", {12, 12}},
        {":/image/widget/combo_box/arrow_down_disabled.svg", "svg", {12, 12}},
        {":/image/widget/tree_view/tree_close_16.png", "png", {16, 16}},
        {":/image/widget/tree_view/tree_open_16.png", "png", {16, 16}},
        {":/image/widget/dialog/close_white.svg", "svg", {24, 24}},
        {":/image/add_tab.png", "png", {30, 30}},
        {":/image/Home.png", "png", {100, 100}},
        {":/image/New.ico", "ico", {48, 48}},
        {":/image/Save.ico", "ico", {48, 48}},
        {":/image/Open.ico", "ico", {48, 48}},
        {":/image/Download.ico", "ico", {48, 48}},
        {":/image/Wave.ico", "ico", {48, 48}},
        {":/image/tool.ico", "ico", {48, 48}},
        {":/image/source.svg", "svg", {12, 12}},
        {":/image/device_box.svg", "svg", {12, 12}},
        {":/image/data_source.svg", "svg", {12, 12}},
        {":/image/filter.svg", "svg", {12, 12}},
        {":/image/modulation.svg", "svg", {12, 12}},
        {":/image/Brimvale.png", "png", {725, 74}},
        {":/image/Brimvale.ico", "ico", {64, 64}},
        {":/image/halvorn.png", "png", {372, 85}},
        {":/image/unchecked.png", "png", {20, 20}},
    };
    // Names are built as "<state>_<look>.svg", for example check_box/indeterminate_pressed.svg.
    for (const char* state : {"checked", "unchecked", "indeterminate"})
        for (const char* look : {"rest", "hover", "pressed", "disabled"})
            cases.push_back({std::string(":/image/widget/check_box/") + state + "_" + look + ".svg", "svg", {20, 20}});
    for (const char* state : {"selected", "unselected"})
        for (const char* look : {"rest", "hover", "pressed", "disabled"})
            cases.push_back({std::string(":/image/widget/radio_button/") + state + "_" + look + ".svg", "svg", {20, 20}});
    return cases;
}

// Gives an empty string when the resource cannot be opened; the sheet test asserts against that.
QString style_sheet_text()
{
    QFile file(QString::fromLatin1(k_style_sheet_resource));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Collects the warnings Qt prints while it lives.
class warning_catcher_t {
public:
    // Replaces the earlier handler for as long as the catcher lives, and the destructor puts it
    // back. Messages are not passed on to the earlier handler, so they only land in the list.
    warning_catcher_t() { previous_ = qInstallMessageHandler(&warning_catcher_t::handle); }
    ~warning_catcher_t() { qInstallMessageHandler(previous_); }
    static QStringList& warnings()
    {
        // This is a function-local static because a Qt message handler is a plain function with no
        // object. The list outlives every catcher and keeps old messages until it is cleared.
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info messages are dropped; warnings, critical and fatal messages are kept.
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings().append(message);
    }
    QtMessageHandler previous_;
};

} // namespace

TEST(resources, every_image_loads_through_its_plugin_at_its_size)
{
    for (const image_case_t& c : image_cases()) {
        SCOPED_TRACE(c.path);
        QImageReader reader(QString::fromStdString(c.path));
        // An ASSERT inside the loop ends the whole test, so once one image cannot be read, the
        // cases after it go unchecked.
        ASSERT_TRUE(reader.canRead()) << qPrintable(reader.errorString());
        EXPECT_EQ(reader.format(), QByteArray(c.format));
        EXPECT_EQ(reader.size(), c.size);
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << qPrintable(reader.errorString());
        // Something is drawn: not every pixel is transparent.
        bool drawn = false;
        // Converting to ARGB32 gives an alpha value for every source format. The scan stops at the
        // first pixel whose alpha is above zero.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height() && !drawn; ++y)
            for (int x = 0; x < argb.width() && !drawn; ++x)
                drawn = qAlpha(argb.pixel(x, y)) > 0;
        EXPECT_TRUE(drawn);
    }
}

TEST(resources, the_font_reports_its_family_and_the_translation_loads)
{
    QFile font(QString::fromLatin1(k_application_font_resource));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    // A negative id means Qt could not load the font data.
    const int id = QFontDatabase::addApplicationFontFromData(font.readAll());
    ASSERT_GE(id, 0);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{"Instrument Sans"});

    QTranslator translator;
    EXPECT_TRUE(translator.load(QStringLiteral(":/i18n/Fennimorvale_en_AS.qm")));
    // The test expects the file to load yet carry no translated messages.
    EXPECT_TRUE(translator.isEmpty());
}

TEST(resources, the_sheet_names_only_images_that_exist)
{
    const QString sheet = style_sheet_text();
    ASSERT_FALSE(sheet.isEmpty());
    // Captures everything between "url(" and the first ")". For example, "url( :/image/filter.svg
    // )" gives ":/image/filter.svg" after the trim.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    int count = 0;
    // count goes up once for each match in the loop step, so the final check fails if the pattern
    // matches almost nothing.
    for (auto it = url.globalMatch(sheet); it.hasNext(); ++count) {
        const QString path = it.next().captured(1).trimmed();
        EXPECT_TRUE(path.startsWith(QLatin1String(":/")) && QFile::exists(path)) << qPrintable(path);
    }
    EXPECT_GT(count, 20);
}

TEST(resources, the_sheet_applies_without_a_warning)
{
    warning_catcher_t catcher;
    warning_catcher_t::warnings().clear();
    // The sheet is cleared and then set again so that Qt applies it anew while the catcher is
    // collecting.
    const QString sheet = qApp->styleSheet();
    qApp->setStyleSheet(QString());
    qApp->setStyleSheet(sheet);

    // Widgets that every group of rules reaches, polished and painted once.
    QWidget host;
    // The layout and the widgets added to it are children of host, so they go when host goes.
    auto* layout = new QVBoxLayout(&host);
    auto* combo = new QComboBox;
    combo->addItems({"a", "b"});
    layout->addWidget(combo);
    layout->addWidget(new QLineEdit);
    auto* table = new QTableWidget(2, 2);
    layout->addWidget(table);
    auto* bar = new QToolBar;
    for (int i = 0; i < 20; ++i)
        bar->addAction(QStringLiteral("Action %1").arg(i));
    layout->addWidget(bar);
    host.resize(200, 300);
    // Rendering the host off screen polishes and paints every widget, which makes the style rules
    // take effect and lets any warning they cause be caught.
    host.grab();

    EXPECT_TRUE(warning_catcher_t::warnings().isEmpty()) << qPrintable(warning_catcher_t::warnings().join('\n'));
}

namespace {

// A widget shown in an active window, so that focus and hover states are real.
class state_fixture_t : public testing::Test {
protected:
    void SetUp() override
    {
        window.setObjectName("Param");
        layout = new QVBoxLayout(&window);
        window.resize(240, 120);
    }
    void show_and_focus(QWidget* widget)
    {
        window.show();
        window.activateWindow();
        // Focus and hover rules need an active window. These ASSERTs return only from this helper,
        // so the calling test goes on after a failure here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(widget->hasFocus());
    }
    QWidget window;
    QVBoxLayout* layout = nullptr;
};

} // namespace

// The hover rule of a combo box follows its focus rule: focused and hovered shows the hover colour.
TEST_F(state_fixture_t, a_focused_combo_box_under_the_mouse_shows_the_hover_colour)
{
    auto* combo = new QComboBox;
    combo->addItem("QPSK");
    layout->addWidget(combo);
    show_and_focus(combo);
    // The same pixel is sampled before and after hover, so the only change between the two reads
    // is the hover rule.
    const QPoint ground(combo->width() - 30, 3);
    EXPECT_EQ(brimvale_test::grabbed_pixel(combo, ground), QColor("#3B3B3E"));
    // The attribute is set directly instead of moving a real cursor, so the hover rule matches
    // wherever the mouse is.
    combo->setAttribute(Qt::WA_UnderMouse, true);
    EXPECT_EQ(brimvale_test::grabbed_pixel(combo, ground), QColor("#3d3d45"));
}

// The focus rule of a line edit follows its hover rule: focused and hovered shows the focus look,
// underlined in the accent colour.
TEST_F(state_fixture_t, a_hovered_line_edit_with_focus_shows_the_focus_look)
{
    auto* other = new QLineEdit;
    auto* edit = new QLineEdit;
    layout->addWidget(other);
    layout->addWidget(edit);
    // Focus goes to the other edit first, so the tested edit is hovered without focus and shows
    // the hover colour before it is focused.
    show_and_focus(other);
    edit->setAttribute(Qt::WA_UnderMouse, true);
    const QPoint ground(edit->width() - 10, 4);
    EXPECT_EQ(brimvale_test::grabbed_pixel(edit, ground), QColor("#3d3d45"));
    edit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(brimvale_test::grabbed_pixel(edit, ground), QColor("#dddddd"));
    // The middle of the bottom pixel row is where the accent underline of the focus look is drawn.
    EXPECT_EQ(brimvale_test::grabbed_pixel(edit, QPoint(edit->width() / 2, edit->height() - 1)), QColor("#0F6EB4"));
}
