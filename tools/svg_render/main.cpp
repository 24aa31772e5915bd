// brimvale_svg_render [--font file.ttf]... input.svg output.(png|ico) width height
//
// Renders one SVG drawing at the given pixel size onto a transparent image and writes it in the
// format named by the output's suffix. Fonts given with --font are registered first, so that text
// in a drawing renders the same on every build machine. Runs on the offscreen platform.
#include <QtCore/QByteArray>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "brimvale_svg_render: %s\n", qPrintable(message));
    return 1;
}

int positive(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 && value <= 4096 ? value : 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    while (args.size() >= 2 && args.first() == QLatin1String("--font")) {
        if (QFontDatabase::addApplicationFont(args.at(1)) < 0)
            return fail(QStringLiteral("cannot load font %1").arg(args.at(1)));
        args = args.mid(2);
    }
    if (args.size() != 4)
        return fail(QStringLiteral("usage: [--font file]... input.svg output.(png|ico) width height"));

    const QString input = args.at(0);
    const QString output = args.at(1);
    const int width = positive(args.at(2));
    const int height = positive(args.at(3));
    if (width == 0 || height == 0)
        return fail(QStringLiteral("bad size %1x%2").arg(args.at(2), args.at(3)));

    QSvgRenderer renderer(input);
    if (!renderer.isValid())
        return fail(QStringLiteral("cannot read %1").arg(input));

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }

    const QByteArray format = QFileInfo(output).suffix().toLower().toLatin1();
    QImageWriter writer(output, format);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        return fail(QStringLiteral("cannot write %1: %2").arg(output, writer.errorString()));
    return 0;
}
