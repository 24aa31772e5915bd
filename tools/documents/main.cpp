// brimvale_documents [--font file.ttf] [--title text] --output file.pdf text.md [--verbatim file]...
//
// Writes one A4 PDF from Markdown text sources; a source given with --verbatim (a licence text) is
// added as it is, in a block of its own. The font given with --font becomes the document's font,
// so that the documents look the same on every build machine. Runs on the offscreen platform.
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "brimvale_documents: %s\n", qPrintable(message));
    return 1;
}

struct source_t {
    QString path;
    bool verbatim = false;
};

struct request_t {
    QString font;
    QString title;
    QString output;
    QList<source_t> sources;
};

bool parse(QStringList args, request_t& request)
{
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        const bool has_value = !args.isEmpty();
        if (arg == QLatin1String("--font") && has_value)
            request.font = args.takeFirst();
        else if (arg == QLatin1String("--title") && has_value)
            request.title = args.takeFirst();
        else if (arg == QLatin1String("--output") && has_value)
            request.output = args.takeFirst();
        else if (arg == QLatin1String("--verbatim") && has_value)
            request.sources.append({args.takeFirst(), true});
        else if (arg.startsWith(QLatin1String("--")))
            return false;
        else
            request.sources.append({arg, false});
    }
    return !request.output.isEmpty() && !request.sources.isEmpty();
}

bool read_source(const QString& path, QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

// Appends every source to the document: Markdown as formatted text, verbatim sources as
// preformatted plain text.
bool build(const request_t& request, QTextDocument& document, QString& error)
{
    QString markdown;
    QStringList verbatim;
    for (const source_t& source : request.sources) {
        QString text;
        if (!read_source(source.path, text)) {
            error = QStringLiteral("cannot read %1").arg(source.path);
            return false;
        }
        if (source.verbatim)
            verbatim.append(text);
        else
            markdown += text + QLatin1String("\n\n");
    }
    document.setMarkdown(markdown);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    for (const QString& text : verbatim) {
        // An empty block keeps the distance; the text's own lines then take plain blocks.
        QTextBlockFormat spacer;
        spacer.setTopMargin(12);
        cursor.insertBlock(spacer);
        QTextCharFormat chars;
        chars.setFontPointSize(8);
        cursor.insertBlock(QTextBlockFormat(), chars);
        cursor.insertText(text, chars);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    request_t request;
    if (!parse(app.arguments().mid(1), request))
        return fail(QStringLiteral("usage: [--font file] [--title text] --output file.pdf text.md [--verbatim file]..."));

    QTextDocument document;
    if (!request.font.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(request.font);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            return fail(QStringLiteral("cannot load font %1").arg(request.font));
        QFont font(families.first());
        font.setPointSize(10);
        document.setDefaultFont(font);
    }
    QString error;
    if (!build(request, document, error))
        return fail(error);

    QPdfWriter writer(request.output);
    writer.setTitle(request.title);
    writer.setCreator(QStringLiteral("Brimvale"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    document.print(&writer);
    // QPdfWriter reports no write error; a missing or empty file is the failure.
    QFile written(request.output);
    if (!written.exists() || written.size() == 0)
        return fail(QStringLiteral("cannot write %1").arg(request.output));
    return 0;
}
