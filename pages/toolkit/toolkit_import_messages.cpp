/*
 * Converts toolkit source paths between UTF-8 byte strings and QString, and decides whether a
 * toolkit configuration's chosen source files can be read. The text of the first problem found, or
 * an empty string, drives both toolkit_sources_problem and toolkit_sources_readable. The warning
 * boxes show import failures, partial imports and refused MAT files.
 */
#include "toolkit_import_messages.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/message_box.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

// The length comes from the string's size rather than from a terminating NUL.
QString toolkit_path_text(const std::string& path)
{
    return QString::fromUtf8(path.data(), int(path.size()));
}

std::string toolkit_path_bytes(const QString& path)
{
    return path.toUtf8().toStdString();
}

// An empty path is never readable. A directory or a missing path is also not readable, because
// isFile is false for both.
bool toolkit_is_readable_source(const std::string& path)
{
    return !path.empty() && QFileInfo(toolkit_path_text(path)).isFile();
}

namespace {

// Why a source cannot be read (`lacking` when none is chosen); "" when it can.
QString source_problem(const std::string& path, const QString& lacking)
{
    // An unchosen source returns the caller's `lacking` text, never an empty string.
    if (path.empty())
        return lacking;
    if (toolkit_is_readable_source(path))
        return QString();
    const QString shown = toolkit_path_text(path);
    // A path that exists but fails the isFile check is something else, such as a directory.
    if (!QFileInfo::exists(shown))
        return QStringLiteral("The file '%1' is not found.").arg(shown);
    return QStringLiteral("'%1' is not a regular file.").arg(shown);
}

// The refusal of a MAT file, in the words its choice in the tree gets.
QString mat_refusal_text(const QString& reason)
{
    // An empty reason gives only the first line.
    const QString text = QStringLiteral("Unrecognized Mat-File Format.");
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace

QString toolkit_sources_problem(const dsq::cfg_toolkit_t& cfg)
{
    // Source type 0 is the MAT file; any other value checks the ASCII path and, when enabled, the
    // Q path.
    if (cfg.get_source_file_type() == 0) {
        const QString problem = source_problem(cfg.get_mat_file_path(),
                                               QStringLiteral("No Mat-File 5 source file is chosen: choose one under "
                                                              "\"Source File\"."));
        // A recalled state's file that is there but was refused when the state was read.
        if (problem.isEmpty() && cfg.get_mat_variable_count() == 0 && !cfg.get_mat_refusal().empty())
            return mat_refusal_text(QString::fromStdString(cfg.get_mat_refusal()));
        return problem;
    }
    const QString i_problem = source_problem(cfg.get_ascii_file_path(),
                                             QStringLiteral("No ASCII/CSV/DAT source file is chosen: choose one "
                                                            "under \"Source File\"."));
    if (!i_problem.isEmpty() || !cfg.get_separate_q_file_enable())
        return i_problem;
    return source_problem(cfg.get_q_source_file_path(),
                          QStringLiteral("No Q source file is chosen: choose one under \"Q Source File\", or set "
                                         "\"Use Separate Q File\" to \"No\"."));
}

// True when any relevant path is named, even one that cannot be read. A Q path counts only with a
// separate Q file enabled.
bool toolkit_source_named(const dsq::cfg_toolkit_t& cfg)
{
    if (cfg.get_source_file_type() == 0)
        return !cfg.get_mat_file_path().empty();
    return !cfg.get_ascii_file_path().empty() ||
           (cfg.get_separate_q_file_enable() && !cfg.get_q_source_file_path().empty());
}

bool toolkit_sources_readable(const dsq::cfg_toolkit_t& cfg)
{
    // A source not chosen counts as a problem too, so the two never disagree.
    return toolkit_sources_problem(cfg).isEmpty();
}

// An empty reason falls back to a generic hint about the data type and settings.
void warn_toolkit_import_failed(const QString& reason)
{
    show_message_box(nullptr, QMessageBox::Warning, QCoreApplication::translate("ui_toolkit_page_t", "Error"),
                     !reason.isEmpty() ? reason
                                       : QCoreApplication::translate(
                                             "ui_toolkit_page_t", "Please check your data type and other related settings."));
}

void warn_toolkit_import_partial(const QString& warning)
{
    show_message_box(nullptr, QMessageBox::Warning, QCoreApplication::translate("ui_toolkit_page_t", "Warning"),
                     warning);
}

// The title is translated in the tree's context rather than the page's, and the reason is shown
// under the MAT refusal line.
void warn_toolkit_mat_refused(const QString& reason)
{
    show_message_box(nullptr, QMessageBox::Warning,
                     QCoreApplication::translate("ui_toolkit_waveform_setup_tree_t", "Error"), mat_refusal_text(reason));
}
