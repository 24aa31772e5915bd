#pragma once
// Shared pieces of the Custom IQ chart suites: a catcher of debug lines and a paint device that
// records the lines and texts replayed onto it.
#include <QtCore/QLine>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtGui/QPaintDevice>
#include <QtGui/QPaintEngine>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtGui/QTextItem>

// Collects the debug lines Qt prints while it lives.
class debug_lines_t {
public:
    debug_lines_t()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&debug_lines_t::handle);
    }
    ~debug_lines_t() { qInstallMessageHandler(previous_); }
    debug_lines_t(const debug_lines_t&) = delete;
    debug_lines_t& operator=(const debug_lines_t&) = delete;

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

struct recorded_text_t {
    QPoint baseline_start;
    QString text;
};

// The lines and texts drawn on a recording device, in device coordinates.
struct recorded_drawing_t {
    bool has_text(const QString& text) const { return find_text(text) != nullptr; }
    const recorded_text_t* find_text(const QString& text) const
    {
        for (const recorded_text_t& t : texts) {
            if (t.text == text)
                return &t;
        }
        return nullptr;
    }
    bool has_line(const QLine& line) const { return lines.contains(line) || lines.contains(QLine(line.p2(), line.p1())); }

    QVector<QLine> lines;
    QVector<recorded_text_t> texts;
};

// Records every line and text item drawn on it.
class line_text_recorder_t : public QPaintEngine {
public:
    line_text_recorder_t() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Shapes other than lines and texts are not recorded.
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    // A replayed line arrives as a two-point polyline.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (mode != PolylineMode)
            return;
        for (int i = 0; i + 1 < count; ++i)
            drawing.lines.append(transform_.map(QLineF(points[i], points[i + 1])).toLine());
    }
    Type type() const override { return User; }
    void drawLines(const QLine* list, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawing.lines.append(transform_.map(list[i]));
    }
    void drawLines(const QLineF* list, int count) override
    {
        for (int i = 0; i < count; ++i)
            drawing.lines.append(transform_.map(list[i]).toLine());
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        drawing.texts.append({transform_.map(p).toPoint(), item.text()});
    }

    recorded_drawing_t drawing;

private:
    QTransform transform_;
};

class recording_device_t : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        // The resolution of recorded pictures, so that a replay is not scaled.
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return QPicture().logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return QPicture().logicalDpiY();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 0;
        }
    }
    mutable line_text_recorder_t engine;
};

// Replays a recorded picture onto a recording device.
inline void replay(QPicture picture, recording_device_t& device)
{
    QPainter painter(&device);
    picture.play(&painter);
}
