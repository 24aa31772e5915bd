#pragma once
// What the four IEEE 802.15.4 and G.9959 pages share as Qt objects beyond the page shell: the
// private slot that writes the waveform file of a path in the file-name encoding. Each page is
// ui_two_tree_page_t over this class, with a meta-object of its own (moc takes no templates).
#include "gui/shell/ui_page_base.h"

#include <string>

class ui_iot_page_base_t : public ui_page_base_t {
    Q_OBJECT
protected:
    explicit ui_iot_page_base_t(QWidget* parent = nullptr);

private slots:
    // Writes the ".ARB" file through the shell (after any running job); FilePath is in the
    // file-name encoding (QFile::encodeName). Nothing in the program connects to it.
    void save_wavefrom_to_file(std::string FilePath);
};
