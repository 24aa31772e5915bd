#pragma once
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

// The frameless window's own title bar: logo, minimise, maximise or restore, close, and dragging
// of the window. It reports its buttons by signals; the window changes its own geometry.
class ui_title_bar_t : public QWidget {
    Q_OBJECT
public:
    // Which buttons set_button_type leaves visible.
    enum button_type_t { min_close = 0, min_max_close = 1, close_only = 2 };

    explicit ui_title_bar_t(QWidget* parent = nullptr);

    void set_title_icon(const QString& path, QSize size);
    // Hides the buttons the type does without; it never shows a button.
    void set_button_type(int type);
    int get_button_type() const { return button_type_; }

    void set_restore_geometry(const QPoint& position, const QSize& size);
    void get_restore_geometry(QPoint& position, QSize& size) const;

    QLabel* get_logo_label() const { return logo_label_; }
    QPushButton* get_min_button() const { return min_button_; }
    QPushButton* get_restore_button() const { return restore_button_; }
    QPushButton* get_max_button() const { return max_button_; }
    QPushButton* get_close_button() const { return close_button_; }
    bool is_dragging() const { return dragging_; }

signals:
    void signalButtonMinClicked();
    void signalButtonRestoreClicked();
    void signalButtonMaxClicked();
    void signalButtonCloseClicked();

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* _make_button(int standard_pixmap);
    bool _maximised() const;

    QLabel* logo_label_ = nullptr;
    QLabel* title_label_ = nullptr;
    QPushButton* min_button_ = nullptr;
    QPushButton* restore_button_ = nullptr;
    QPushButton* max_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
    QPoint restore_position_{0, 0};
    QSize restore_size_{-1, -1};
    bool dragging_ = false;
    QPoint last_cursor_{0, 0};
    int button_type_ = min_max_close;
};
