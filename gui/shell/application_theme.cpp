/*
 * Gives the application its look: the resource font set as the application font at a fixed pixel
 * size, and the compiled-in style sheet. Each function registers the resource trees itself before
 * reading from them.
 */
#include "application_theme.h"

#include "resources/brimvale_resources.h"

#include <QtGui/QFont>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

namespace {

constexpr int k_application_font_pixel_size = 15;

} // namespace

QString load_application_font()
{
    init_brimvale_resources();
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(k_application_font_resource));
    // A negative id means the font could not be added; the empty family list then returns an empty
    // name before the application font is touched.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        return QString();
    QFont font(families.first());
    font.setPixelSize(k_application_font_pixel_size);
    QApplication::setFont(font);
    return families.first();
}

void apply_application_style_sheet()
{
    init_brimvale_resources();
    qApp->setStyleSheet(QString::fromLatin1(k_style_sheet_url));
}
