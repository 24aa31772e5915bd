/*
 * Provides the shared MAC-header dialog frame. The constructor sets the title and adds a maximize
 * button. A subclass then calls build once with its field specs. build creates the table, the
 * state box, one editor per field, and the OK and Cancel buttons. It routes user choices and
 * finished edits to the subclass hooks. Each showEvent calls update_fields, so the held values are
 * shown again on every show. Subclasses judge their fields through mark_field and set_ok_allowed.
 */
#include "ui_iot_dialog_mhr_base.h"

#include "iot_bit_text.h"
#include "iot_screen_texts.h"

#include "gui/widgets/tree_rows.h"
#include "gui/widgets/ui_push_button.h"
#include "gui/widgets/ui_wheel_guard.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScroller>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// A red border marks an editor whose text the configuration would refuse.
const char* const k_refused_style = "QLineEdit { border: 1px solid #d23c3c; }";

// Column 0 holds fixed-width labels and column 1 stretches to hold the cell widgets. With
// NoEditTriggers, all editing goes through those widgets. The disabled header takes no clicks, so
// it cannot sort or select.
void configure_table(QTableWidget* table, const QStringList& labels)
{
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({ui_dialog_base_t::tr("Header Field"), ui_dialog_base_t::tr("Settings (Hex)")});
    table->setSortingEnabled(false);
    table->setColumnWidth(0, 330);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(40);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QHeaderView* header = table->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setMinimumHeight(50);
    header->setTextElideMode(Qt::ElideMiddle);
    header->setEnabled(false);
    header->setHighlightSections(false);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(table->viewport(), QScroller::LeftMouseButtonGesture);
    table->setIconSize(QSize(18, 18));
    table->clearContents();
    // One row per label: the state row first, then one row per field.
    table->setRowCount(labels.size());
    for (int row = 0; row < labels.size(); ++row)
        table->setItem(row, 0, new QTableWidgetItem(labels[row]));
}

} // namespace

ui_iot_dialog_mhr_base_t::ui_iot_dialog_mhr_base_t(QWidget* parent)
    : ui_dialog_base_t("MHR (MAC Header)-Hexadecimal Input", parent), m_state_texts(iot_screen_texts().on_off)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
}

ui_iot_dialog_mhr_base_t::~ui_iot_dialog_mhr_base_t() = default;

void ui_iot_dialog_mhr_base_t::build(const QList<field_spec_t>& fields, QSize size)
{
    // Row 0 is the state row, so field i lands in table row i + 1.
    m_row_labels = QStringList{tr("MAC Header")};
    for (const field_spec_t& field : fields)
        m_row_labels << field.label;
    m_table = new QTableWidget(this);
    // The name by which style rules and tools find the field table of every header dialog.
    m_table->setObjectName("SequenceBuildTable");
    configure_table(m_table, m_row_labels);

    // One validator per distinct pattern, shared by the editors that admit the same.
    QMap<QString, QValidator*> validators;
    // With the G.9959 patterns {0,8}, {0,2}, {0,4}, {0,2}, {0,2} and {0,2}, six editors share
    // three validators. Each validator is parented to the dialog.
    for (const field_spec_t& field : fields)
        if (!validators.contains(field.pattern))
            validators.insert(field.pattern, iot_page::make_pattern_validator(field.pattern, this));

    m_state_box = new QComboBox(this);
    // The wheel guard is installed on the state box.
    ui_wheel_guard_t::install(m_state_box);
    fill_combo(m_state_box, m_state_texts);
    for (const field_spec_t& field : fields) {
        auto* edit = new QLineEdit(this);
        edit->setValidator(validators.value(field.pattern));
        m_fields << edit;
    }
    // The state box sits in row 0, column 1. Each field editor follows one row lower than its
    // index.
    m_table->setCellWidget(0, 1, m_state_box);
    for (int i = 0; i < m_fields.size(); ++i)
        m_table->setCellWidget(i + 1, 1, m_fields[i]);

    m_ok_button = add_dialog_button("OK");
    m_cancel_button = add_dialog_button("Cancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok_button);
    buttons->addWidget(m_cancel_button);
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    set_dialog_layout(layout);
    // The given height, or more where every row would not show without scrolling.
    const int rows_height = m_table->horizontalHeader()->minimumHeight() +
                            m_table->rowCount() * m_table->verticalHeader()->defaultSectionSize() +
                            2 * m_table->frameWidth() + layout->spacing() + m_ok_button->sizeHint().height();
    // The G.9959 dialog has seven rows, so its header and rows alone take 50 + 7 × 40 = 330
    // pixels. The frame, spacing and buttons then push the needed height past the requested 340,
    // and the dialog grows to fit.
    resize(size.width(), std::max(size.height(), rows_height));

    connect(m_ok_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    // activated is emitted only for a user's choice, not for the setCurrentText in update_fields,
    // so showing the held state does not call the hook back.
    connect(m_state_box, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { on_state_chosen(key_at(m_state_texts, index)); });
    for (int i = 0; i < m_fields.size(); ++i) {
        QLineEdit* edit = m_fields[i];
        // Each connection captures its own index and editor, so the hook learns which field
        // finished.
        connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] { on_field_edited(i, edit->text()); });
    }
}

QString ui_iot_dialog_mhr_base_t::get_field_hint(int field) const
{
    // QList::value returns nullptr for an index out of range, so a bad field gives an empty hint
    // here and is ignored by mark_field.
    QLineEdit* edit = m_fields.value(field);
    return edit ? edit->toolTip() : QString();
}

void ui_iot_dialog_mhr_base_t::mark_field(int field, const QString& hint)
{
    QLineEdit* edit = m_fields.value(field);
    if (!edit)
        return;
    edit->setToolTip(hint);
    // An empty hint also removes the red border.
    edit->setStyleSheet(hint.isEmpty() ? QString() : QString(k_refused_style));
}

void ui_iot_dialog_mhr_base_t::set_ok_allowed(bool allowed)
{
    // build must have run first, since it creates the OK button.
    m_ok_button->setEnabled(allowed);
}

void ui_iot_dialog_mhr_base_t::keyPressEvent(QKeyEvent* event)
{
    // Only Return acts; Escape and the keypad's Enter are consumed, so the dialog closes only
    // through its buttons and no button acts as a default.
    event->accept();
    if (event->key() != Qt::Key_Return)
        return;
    // A focused push button is clicked first.
    if (auto* button = qobject_cast<ui_push_button_t*>(focusWidget()))
        button->click();
    // The focus moves forward after every Return, whether or not a button was clicked.
    focusNextPrevChild(true);
}

void ui_iot_dialog_mhr_base_t::showEvent(QShowEvent*)
{
    update_fields();
}
