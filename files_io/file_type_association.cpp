/*
 * Writes and removes the settings keys that tie an extension to the program. The class key named
 * by prog_id holds the open command, the description and the icon, and the extension's
 * OpenWithProgIds entry points back to that class key. Both operations open the root chosen at
 * construction and sync before returning, without checking the status QSettings records.
 */
#include "file_type_association.h"

#include "signal_lib/lib_report.h"

#include <QtCore/QSettings>

#include <memory>

namespace dsq {

file_type_association_t::file_type_association_t(const QString& app_path_, const QString& extension_,
                                                 const QString& description_, const QString& prog_id_,
                                                 int all_users)
    : app_path(app_path_), extension(extension_), description(description_), prog_id(prog_id_),
      registry_root(all_users == 1 ? QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes")
                                   : QStringLiteral("HKEY_CURRENT_USER\\Software\\Classes"))
{
}

void file_type_association_t::register_file_type()
{
    auto settings = std::make_unique<QSettings>(registry_root, QSettings::NativeFormat);
    settings->setIniCodec("UTF-8");
    // "/." addresses the default value of a key.
    settings->setValue("/" + prog_id + "/Shell/Open/Command/.", "\"" + app_path + "\" \"%1\"");
    settings->setValue("/" + prog_id + "/.", description);
    // ",0" picks the first icon resource inside the program file.
    settings->setValue("/" + prog_id + "/DefaultIcon/.", app_path + ",0");
    // The entry's name is what registers the class; its value is left empty.
    settings->setValue("/" + extension + "/OpenWithProgIds/" + prog_id, QString(""));
    report_line("settings->fileName(); = ", settings->fileName().toLocal8Bit().toStdString());
    settings->sync();
}

void file_type_association_t::unregister_file_type()
{
    auto settings = std::make_unique<QSettings>(registry_root, QSettings::NativeFormat);
    // Only this program's entry under the extension is removed, so other programs listed for the
    // extension keep theirs.
    settings->remove("/" + extension + "/OpenWithProgIds/" + prog_id);
    // Removes the class key together with all its subkeys.
    settings->remove("/" + prog_id + "/");
    settings->sync();
}

} // namespace dsq
