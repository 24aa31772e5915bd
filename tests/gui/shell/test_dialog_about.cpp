// The About box: its fixed frame, the named parts the sheet draws, a logo that ignores the mouse,
// the two ways to end it and the acknowledgment link by absolute path. With
// BRIMVALE_SCREENSHOTS=1 the box is saved.
#include "gui_test_support.h"
#include "ui_dialog_about.h"

#include "gui/widgets/ui_label.h"
#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

ui_push_button_t* button_with_text(QWidget* dialog, const QString& text)
{
    for (ui_push_button_t* button : dialog->findChildren<ui_push_button_t*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

TEST(dialog_about, a_fixed_box_with_only_a_close_button_on_its_frame)
{
    ui_dialog_about_t dialog;
    EXPECT_STREQ(dialog.metaObject()->className(), "ui_dialog_about_t");
    EXPECT_EQ(dialog.windowTitle(), "About");
    EXPECT_EQ(dialog.minimumSize(), QSize(288, 216));
    EXPECT_EQ(dialog.maximumSize(), QSize(288, 216));
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
}

TEST(dialog_about, named_parts)
{
    ui_dialog_about_t dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    auto* logo = dialog.findChild<ui_push_button_t*>("LogoBtn");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->text(), "Brimvale");
    EXPECT_EQ(logo->maximumHeight(), 80);
    // The info label claims all height, so the layout shares the shortfall; the icon still fits.
    EXPECT_GE(logo->height(), 64);
    EXPECT_EQ(logo->iconSize(), QSize(64, 64));
    EXPECT_FALSE(logo->icon().isNull());
    EXPECT_TRUE(logo->testAttribute(Qt::WA_TransparentForMouseEvents));

    auto* info = dialog.findChild<ui_label_t*>("Info");
    ASSERT_NE(info, nullptr);
    const QStringList lines = info->text().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(lines[0]).hasMatch()) << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(info->font().pixelSize(), 14);
    // The label takes the free height, and its two lines fit in it.
    EXPECT_GE(info->height(), 2 * info->fontMetrics().lineSpacing());

    auto* link = dialog.findChild<ui_push_button_t*>("OpenSourceAcknowledge");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), "Open Source Acknowledge");
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());

    ui_push_button_t* close = button_with_text(&dialog, "Close");
    ASSERT_NE(close, nullptr);
    // 64 wide in code; the sheet's minimum for push buttons widens it.
    EXPECT_EQ(close->maximumWidth(), 64);
    EXPECT_GE(close->width(), close->fontMetrics().horizontalAdvance("Close") + 8);

    ui_label_t* maker = nullptr;
    for (ui_label_t* label : dialog.findChildren<ui_label_t*>())
        if (!label->pixmap(Qt::ReturnByValue).isNull())
            maker = label;
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->size(), QSize(95, 22));
    EXPECT_LE(maker->pixmap(Qt::ReturnByValue).width(), 95);
    EXPECT_LE(maker->pixmap(Qt::ReturnByValue).height(), 22);

    // Everything lies inside the box, top to bottom in order.
    EXPECT_LT(logo->geometry().bottom(), info->geometry().top());
    EXPECT_LT(info->geometry().bottom(), link->geometry().top());
    EXPECT_LT(link->geometry().bottom(), close->geometry().top());
    EXPECT_LE(close->geometry().bottom(), dialog.height());

    // The box has a dark ground of its own, on which its light texts read.
    EXPECT_EQ(brimvale_test::grabbed_pixel(&dialog, QPoint(dialog.width() - 3, 3)), QColor("#1e1e21"));
}

TEST(dialog_about, the_logo_ignores_the_mouse)
{
    ui_dialog_about_t dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* logo = dialog.findChild<ui_push_button_t*>("LogoBtn");
    ASSERT_NE(logo, nullptr);
    const QPoint centre = logo->geometry().center();
    EXPECT_NE(dialog.childAt(centre), logo);
    QSignalSpy pressed(logo, &QPushButton::pressed);
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_FALSE(logo->isDown());
}

TEST(dialog_about, close_and_the_frame_close_button_end_it)
{
    // Close ends exec().
    {
        ui_dialog_about_t dialog;
        brimvale_test::modal_dialog_handler_t handler([](QWidget* shown) {
            QTest::mouseClick(button_with_text(shown, "Close"), Qt::LeftButton);
        });
        dialog.exec();
        EXPECT_TRUE(handler.done());
        EXPECT_FALSE(dialog.isVisible());
    }
    // So does the window system's close request.
    {
        ui_dialog_about_t dialog;
        brimvale_test::modal_dialog_handler_t handler([](QWidget* shown) { shown->windowHandle()->close(); });
        dialog.exec();
        EXPECT_TRUE(handler.done());
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(dialog_about, the_link_opens_the_document_beside_the_program)
{
    brimvale_test::open_url_recorder_t links(false);
    brimvale_test::message_box_recorder_t boxes;
    ui_dialog_about_t dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* link = dialog.findChild<ui_push_button_t*>("OpenSourceAcknowledge");
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(links.urls.size(), 1);
    const QUrl url = links.urls[0];
    EXPECT_TRUE(url.isLocalFile());
    const QString path = url.toLocalFile();
    EXPECT_TRUE(QFileInfo(path).isAbsolute());
    EXPECT_EQ(path, QDir(QCoreApplication::applicationDirPath()).filePath("Open-source Software Acknowledgment.pdf"));
    EXPECT_EQ(path, open_source_acknowledgment_path());
    // A document that does not open leaves the box as it was, and a warning over it says why.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].parent, &dialog);
    EXPECT_EQ(boxes.records[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.records[0].text.contains(QDir::toNativeSeparators(path)));
}

TEST(dialog_about, screenshot)
{
    ui_dialog_about_t dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    brimvale_test::save_screenshot(&dialog, "about_dialog");
}
