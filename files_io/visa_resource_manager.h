#pragma once
// The VISA default resource manager session and resource discovery.
#include "visa_layer.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace dsq {

class visa_resource_manager_t : public QObject {
    Q_OBJECT
public:
    // Opens the default resource manager; a failure is kept, and discovery then finds nothing.
    explicit visa_resource_manager_t(QObject* parent = nullptr);
    ~visa_resource_manager_t() override;

    // Resource names matching the VISA expression (for example "?*::INSTR").
    QStringList find_resources(const QString& expression);

    ViSession session() const { return session_; }
    ViStatus open_status() const { return open_status_; }

private:
    ViSession session_ = VI_NULL;
    ViStatus open_status_ = VI_SUCCESS;
};

} // namespace dsq
