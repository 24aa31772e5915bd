/*
 * Checks that a file-type association writes its class keys through QSettings and then removes
 * them, in each of three scopes. The values are read back through QSettings at the same root. The
 * current folder is switched to a temporary one for the whole test, so the settings file created
 * off Windows lands there.
 */
#include "file_type_association.h"
#include "test_support.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

#include <filesystem>

using dsq::file_type_association_t;

namespace {

// Off Windows the class settings are an ini file named after the registry root, beside the
// current folder; the test runs inside a folder of its own.
struct current_folder_t {
    // Changes the current folder on construction and restores the previous one on destruction,
    // even when an assertion ends the test early.
    explicit current_folder_t(const std::string& path) : before(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    ~current_folder_t() { std::filesystem::current_path(before); }
    std::filesystem::path before;
};

} // namespace

TEST(FileTypeAssociation, RegistersAndRemovesTheClassKeys)
{
    brimvale_test::temp_dir_t folder;
    current_folder_t inside(folder.path());
    for (const int scope : {0, 1, 2}) {
        file_type_association_t association("/opt/Brimvale/Brimvale", ".project", "Brimvale Project",
                                            "Brimvale.project", scope);
        // Scope 1 uses the machine-wide classes root; scopes 0 and 2 both use the current user's.
        const QString root = scope == 1 ? "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes" : "HKEY_CURRENT_USER\\Software\\Classes";
        EXPECT_EQ(association.get_registry_root(), root);

        const std::string out = brimvale_test::capture_stdout([&] { association.register_file_type(); });
        const QString location = QSettings(root, QSettings::NativeFormat).fileName();
        // Registering prints the location of the settings file, which must match the one QSettings
        // reports for the root.
        EXPECT_EQ(out, "settings->fileName(); = " + location.toStdString() + "\n");
        {
            const QSettings stored(root, QSettings::NativeFormat);
            // The "." key holds a key's default value. The open command quotes both the program
            // path and the "%1" placeholder.
            EXPECT_EQ(stored.value("/Brimvale.project/Shell/Open/Command/.").toString(),
                      "\"/opt/Brimvale/Brimvale\" \"%1\"");
            EXPECT_EQ(stored.value("/Brimvale.project/.").toString(), "Brimvale Project");
            EXPECT_EQ(stored.value("/Brimvale.project/DefaultIcon/.").toString(), "/opt/Brimvale/Brimvale,0");
            EXPECT_TRUE(stored.contains("/.project/OpenWithProgIds/Brimvale.project"));
            EXPECT_EQ(stored.value("/.project/OpenWithProgIds/Brimvale.project").toString(), "");
        }
        // Unregistering must remove the program id group and the extension's OpenWithProgIds
        // entry, so that a fresh QSettings finds neither.
        association.unregister_file_type();
        const QSettings stored(root, QSettings::NativeFormat);
        EXPECT_FALSE(stored.contains("/.project/OpenWithProgIds/Brimvale.project"));
        EXPECT_TRUE(stored.childGroups().filter("Brimvale.project").isEmpty());
        EXPECT_TRUE(stored.allKeys().filter("Brimvale.project").isEmpty());
    }
}
