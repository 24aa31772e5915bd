#pragma once
// What the program knows of one instrument resource; copied by value.
#include <QString>

namespace dsq {

struct visa_resource_info_t {
    QString symbolic_name = QStringLiteral("Symbolic Name"); // a display name
    QString resource_name;                                  // the VISA resource string
    QString identity;                                       // "*IDN?" answer of the last connect
    QString error;  // why the last connect or download failed (the VISA status text); empty after a success
};

} // namespace dsq
