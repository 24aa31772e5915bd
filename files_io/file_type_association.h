#pragma once
// Associates a file extension with the program in the desktop's class settings (on Windows the
// registry's "Classes" key, elsewhere the settings file QSettings keeps under that name), so that
// the shell opens such files with the program and shows its icon; and removes the association.
// Failures of the settings store are not detected (QSettings records them).
#include <QtCore/QString>

namespace dsq {

class file_type_association_t {
public:
    // all_users 1 writes for every user of the machine, any other value for the current user.
    file_type_association_t(const QString& app_path, const QString& extension, const QString& description,
                            const QString& prog_id, int all_users);

    void register_file_type();
    void unregister_file_type();

    const QString& get_registry_root() const { return registry_root; }

private:
    QString app_path;        // full path of the program
    QString extension;       // with its leading point
    QString description;     // shown for the file type
    QString prog_id;         // the class key that describes the file type
    QString registry_root;
};

} // namespace dsq
