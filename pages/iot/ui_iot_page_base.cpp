/*
 * Forwards the byte-string save slot to the shell's save after decoding the path with
 * QFile::decodeName.
 */
#include "ui_iot_page_base.h"

#include <QtCore/QFile>

ui_iot_page_base_t::ui_iot_page_base_t(QWidget* parent) : ui_page_base_t(parent) {}

void ui_iot_page_base_t::save_wavefrom_to_file(std::string FilePath)
{
    save_waveform_to_file(QFile::decodeName(FilePath.c_str()));
}
