#include "brimvale_resources.h"

#include <QtCore/QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE declares the registration functions of rcc's output; it must be used outside
// any namespace.
static void register_trees()
{
    Q_INIT_RESOURCE(brimvale_theme);
    Q_INIT_RESOURCE(brimvale_i18n);
}

void init_brimvale_resources()
{
    static std::once_flag once;
    std::call_once(once, register_trees);
}
