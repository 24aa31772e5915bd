#pragma once
// Small pieces shared by the chart suites: a debug-line catcher, recording items and a data item
// that draws its points as a line through the view box.
#include "ui_vchart_data_item.h"
#include "ui_vchart_graphics.h"
#include "ui_vchart_picture.h"
#include "vchart_helpers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QStringList>
#include <QtGui/QPainter>
#include <QtWidgets/QLayout>

// Collects the debug lines Qt prints while it lives.
class debug_line_catcher_t {
public:
    debug_line_catcher_t()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&debug_line_catcher_t::handle);
    }
    ~debug_line_catcher_t() { qInstallMessageHandler(previous_); }
    debug_line_catcher_t(const debug_line_catcher_t&) = delete;
    debug_line_catcher_t& operator=(const debug_line_catcher_t&) = delete;

    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg)
            lines().append(message);
    }
    QtMessageHandler previous_;
};

// Runs the deferred deletions that deleteLater scheduled.
inline void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An item that writes its name into a shared log when painted and fills a rectangle (in root
// coordinates) with its colour; it takes the events whose type it is told to.
class recording_item_t : public ui_vchart_graphics_t {
public:
    recording_item_t(QString name, QStringList* log, QRect area = QRect(), QColor colour = QColor())
        : name_(std::move(name)), log_(log), area_(area), colour_(colour)
    {
    }
    void paint(QPainter* painter) override
    {
        log_->append(name_);
        if (area_.isValid())
            painter->fillRect(area_, colour_);
        ui_vchart_graphics_t::paint(painter);
    }
    bool handle_event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            log_->append(name_ + QStringLiteral(" saw"));
        if (event->type() == taken_type)
            return true;
        return ui_vchart_graphics_t::handle_event(event);
    }
    QEvent::Type taken_type = QEvent::None;

private:
    QString name_;
    QStringList* log_;
    QRect area_;
    QColor colour_;
};

// A data item drawing its points joined by straight lines, mapped through the view box.
class line_item_t : public ui_vchart_data_item_t {
public:
    explicit line_item_t(QColor colour = Qt::yellow) { set_attribute(QStringLiteral("pen_color"), colour); }
    void paint(QPainter* painter) override
    {
        const QRect view = get_view_scene_rect();
        if (view.isNull())
            return;
        apply_style(painter);
        painter->setClipRect(view);
        QPolygonF points;
        for (int i = 0; i < get_x_data().size(); ++i)
            points << data_to_pixel(get_x_data()[i], get_y_data()[i], get_view_x_range(), get_view_y_range(), view);
        painter->drawPolyline(points);
    }
    void rebuild() override { ++rebuilds; }
    void apply_style(QPainter* painter) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(get_attribute(QStringLiteral("pen_color")).value<QColor>(), 2));
    }
    int rebuilds = 0;
};

// Lays a hidden widget out at the size, without showing it.
inline void lay_out(QWidget* widget, QSize size)
{
    widget->resize(size);
    widget->layout()->invalidate();
    widget->layout()->activate();
}
