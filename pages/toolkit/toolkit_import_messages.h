#pragma once
// What the Toolkit page and its tree tell the user about source files, and the one rule by which
// they decide whether a source may be read.
#include <QtCore/QString>

#include <string>

namespace dsq {
class cfg_toolkit_t;
}

// A path handed to the import model (UTF-8) as the QString to show or check.
QString toolkit_path_text(const std::string& path);
// A chosen file name as the import model takes it.
std::string toolkit_path_bytes(const QString& path);

// True when the path names a regular file: folders, pipes and devices are never read.
bool toolkit_is_readable_source(const std::string& path);
// True when the settings name a file for the current source type to read (the Q file counts):
// settings that name none ask for no import.
bool toolkit_source_named(const dsq::cfg_toolkit_t& cfg);
// True when every file the current source type reads is a regular file.
bool toolkit_sources_readable(const dsq::cfg_toolkit_t& cfg);
// Why a source the current source type reads cannot be read: none chosen ("No ASCII/CSV/DAT
// source file is chosen: ..."), "The file '<path>' is not found.", a MAT file refused when a
// recalled state was read ("Unrecognized Mat-File Format." and the reader's refusal), ...; "" when
// all are readable.
QString toolkit_sources_problem(const dsq::cfg_toolkit_t& cfg);

// The "Error" box of an import that gave no samples: the reason when there is one, else the
// advice to check the data type and settings.
void warn_toolkit_import_failed(const QString& reason = QString());
// The "Warning" box of an import that kept only part of a file (the model's warning text).
void warn_toolkit_import_partial(const QString& warning);
// The "Error" box of a MAT file the reader refused, with the reason when there is one.
void warn_toolkit_mat_refused(const QString& reason = QString());
