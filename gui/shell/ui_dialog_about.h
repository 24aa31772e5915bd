#pragma once
#include "gui/widgets/ui_dialog_base.h"

// The About box: product name and icon, version and legal line, the link to the open-source
// acknowledgment document, the maker's logo and Close.
class ui_dialog_about_t : public ui_dialog_base_t {
    Q_OBJECT
public:
    explicit ui_dialog_about_t(QWidget* parent = nullptr);
};

// The acknowledgment document beside the program, by absolute path.
QString open_source_acknowledgment_path();
