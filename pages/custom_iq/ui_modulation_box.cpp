/*
 * Builds the Modulation group box. Five radio buttons choose the family, each with its list or
 * name field beside it; below them sits a stacked page of that family's options, and on the right
 * a stacked information view. The button id, the family index and the engine's modulation type are
 * one number, and update_ui uses it to pick a page in both stacks through its pages table. User
 * edits go straight to engine setters through signals that fire only on user action, so update_ui
 * can set every control from the engine without writing back. recall swaps the cfg and passes it
 * on to the four views.
 */
#include "ui_modulation_box.h"

#include "ui_constellation_info_view.h"
#include "ui_dialog_custom_constellation.h"
#include "ui_lfm_info_view.h"
#include "ui_mfsk_info_view.h"
#include "ui_multitone_info_view.h"
#include "ui_separator_line.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/plib_func.h"
#include "gui_helpers.h"
#include "ui_check_box.h"
#include "ui_combo_box.h"
#include "ui_combo_widget.h"
#include "ui_line_edit.h"
#include "ui_push_button.h"
#include "ui_radio_button.h"

#include <QtCore/QDebug>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

using dsq::common_lib::plib_func_t;

namespace {

// family_t values equal the button-group ids and the engine's modulation type. option_page_t and
// view_t must keep the order in which _init_option_pages and _init_layout add pages to the two
// stacks.
enum family_t { k_apsk_qam = 0, k_mfsk = 1, k_multitone = 2, k_custom = 3, k_lfm = 4 };
enum option_page_t { k_page_gray = 0, k_page_fsk = 1, k_page_multitone = 2, k_page_custom = 3, k_page_empty = 4 };
enum view_t { k_view_constellation = 0, k_view_mfsk = 1, k_view_multitone = 2, k_view_lfm = 3 };

// The offered codes of the shared vocabulary, in list order (16PSK, D16PSK and 4QAM are not).
const int k_apsk_qam_codes[] = {0, 1, 2, 4, 3, 5, 7, 8, 9, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
// Each code is stored as item data and read back when the user picks an item, and its text comes
// from get_modulation_type_name.
const int k_mfsk_codes[] = {26, 28, 29, 30, 27};

ui_combo_widget_t* make_list(QWidget* parent)
{
    auto* list = new ui_combo_widget_t(parent);
    list->setMinimumWidth(0);
    list->setMaximumWidth(200);
    return list;
}

QVBoxLayout* page_layout(QWidget* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    return layout;
}

// Matches by display name, not by item data, so a code whose name is not in the list (index -1)
// leaves the current selection as it is.
void select_by_text(ui_combo_widget_t* list, int code)
{
    const int index = list->combo_box->findText(QString::fromStdString(plib_func_t::get_modulation_type_name(code)));
    if (index >= 0)
        list->combo_box->setCurrentIndex(index);
}

} // namespace

ui_modulation_box_t::ui_modulation_box_t(dsq::cfg_custom_iq_t* cfg_, QWidget* parent)
    : ui_group_box_t(QStringLiteral(":/image/modulation.svg"), tr("Modulation"), parent), cfg(cfg_)
{
    // Order matters: _init_layout places the controls, the option pages and the four views, so all
    // of them must exist first.
    _init_controls();
    _init_option_pages();
    constellation_view = new ui_constellation_info_view_t(cfg, this);
    mfsk_view = new ui_mfsk_info_view_t(cfg, this);
    multitone_view = new ui_multitone_info_view_t(cfg, this);
    lfm_view = new ui_lfm_info_view_t(cfg, this);
    _init_layout();
    _fill_lists();
    _init_connections();
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_modulation_box_t::update_ui,
            Qt::UniqueConnection);
}

ui_modulation_box_t::~ui_modulation_box_t() = default;

void ui_modulation_box_t::_init_controls()
{
    const QString texts[] = {tr("APSK && QAM"), tr("MFSK"), tr("Multitone"), tr("Custom"), tr("LFM")};
    family_group = new QButtonGroup(this);
    for (int id = 0; id < 5; ++id) {
        family_buttons[id] = new ui_radio_button_t(texts[id], this);
        family_group->addButton(family_buttons[id], id);
    }
    apsk_qam_list = make_list(this);
    mfsk_list = make_list(this);
    multitone_mode_list = make_list(this);
    custom_name_edit = new ui_line_edit_t(QStringLiteral("Alpha"), this);
    custom_name_edit->setMinimumWidth(0);
    custom_name_edit->setMaximumWidth(200);
    lfm_mode_list = make_list(this);
}

void ui_modulation_box_t::_init_option_pages()
{
    option_pages = new QStackedLayout;
    option_pages->setContentsMargins(0, 0, 0, 0);

    auto* gray_page = new QWidget(this);
    gray_box = new ui_check_box_t(tr("Gray"), gray_page);
    show_symbol_box = new ui_check_box_t(tr("Show Symbol"), gray_page);
    QVBoxLayout* gray_layout = page_layout(gray_page);
    gray_layout->addWidget(gray_box);
    gray_layout->addWidget(show_symbol_box);
    gray_layout->addStretch();

    auto* fsk_page = new QWidget(this);
    fsk_deviation_edit = new ui_line_edit_t(fsk_page);
    fsk_deviation_edit->set_value_type(line_value_number);
    fsk_deviation_edit->setMinimumWidth(0);
    fsk_deviation_edit->setMaximumWidth(200);
    auto* fsk_layout = new QFormLayout(fsk_page);
    fsk_layout->setContentsMargins(0, 0, 0, 0);
    fsk_layout->setSpacing(4);
    fsk_layout->addRow(tr("FSK Dev:"), fsk_deviation_edit);

    auto* multitone_page = new QWidget(this);
    notch_box = new ui_check_box_t(tr("Notch Enable"), multitone_page);
    single_side_box = new ui_check_box_t(tr("Single Side"), multitone_page);
    QVBoxLayout* multitone_layout = page_layout(multitone_page);
    multitone_layout->addWidget(notch_box);
    multitone_layout->addWidget(single_side_box);
    multitone_layout->addStretch();

    auto* custom_page = new QWidget(this);
    edit_constellation_button = new ui_push_button_t(tr("Edit Constellation..."), custom_page);
    QVBoxLayout* custom_layout = page_layout(custom_page);
    custom_layout->addWidget(edit_constellation_button);
    custom_layout->addStretch();

    // The fifth, blank page is k_page_empty, which is shown for LFM and for MFSK without a
    // deviation.
    for (QWidget* page : {gray_page, fsk_page, multitone_page, custom_page, new QWidget(this)})
        option_pages->addWidget(page);
}

void ui_modulation_box_t::_init_layout()
{
    auto* family_form = new QFormLayout;
    family_form->setContentsMargins(0, 0, 0, 0);
    family_form->setSpacing(4);
    // fields[id] sits beside family_buttons[id], so the form rows follow the family order.
    QWidget* fields[] = {apsk_qam_list, mfsk_list, multitone_mode_list, custom_name_edit, lfm_mode_list};
    for (int id = 0; id < 5; ++id)
        family_form->addRow(family_buttons[id], fields[id]);
    views = new QStackedLayout;
    for (QWidget* view : std::initializer_list<QWidget*>{constellation_view, mfsk_view, multitone_view, lfm_view})
        views->addWidget(view);
    // Column 0 stacks the family form, a horizontal line and the option pages; a vertical line
    // spanning three rows separates them from the views in column 2.
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    grid->addLayout(family_form, 0, 0);
    grid->addWidget(new ui_separator_line_t(1, 1, this), 1, 0);
    grid->addLayout(option_pages, 2, 0);
    grid->addWidget(new ui_separator_line_t(2, 1, this), 0, 1, 3, 1);
    grid->addLayout(views, 0, 2, 3, 1);
}

void ui_modulation_box_t::_fill_lists()
{
    for (int code : k_apsk_qam_codes)
        apsk_qam_list->combo_box->addItem(QString::fromStdString(plib_func_t::get_modulation_type_name(code)), code);
    for (int code : k_mfsk_codes)
        mfsk_list->combo_box->addItem(QString::fromStdString(plib_func_t::get_modulation_type_name(code)), code);
    multitone_mode_list->combo_box->addItems({tr("Low Pass Mode"), tr("Band Mode")});
    lfm_mode_list->combo_box->addItems({tr("Chirp"), tr("Customized Chirp")});
}

void ui_modulation_box_t::_init_connections()
{
    // Fetches the engine at each signal, so after recall swaps cfg the handlers reach the new
    // engine.
    auto engine = [this] { return cfg->get_engine(); };
    connect(family_group, &QButtonGroup::idClicked, this,
            &ui_modulation_box_t::_select_family);
    // activated, unlike currentIndexChanged, fires only on a user choice, so the setCurrentIndex
    // calls in update_ui do not send values back to the engine.
    connect(apsk_qam_list->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [=](int) { engine()->set_apsk_qam_modulation(apsk_qam_list->combo_box->currentData().toInt()); });
    connect(mfsk_list->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [=](int) { engine()->set_mfsk_modulation(mfsk_list->combo_box->currentData().toInt()); });
    connect(multitone_mode_list->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [=](int) { engine()->set_multitone_mode(multitone_mode_list->combo_box->currentIndex() == 1); });
    connect(lfm_mode_list->combo_box, QOverload<int>::of(&QComboBox::activated), this,
            [=](int) { engine()->set_lfm_mode(lfm_mode_list->combo_box->currentIndex() == 1); });
    connect(custom_name_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_custom_constellation_name(custom_name_edit->text().toStdString()); });
    connect(fsk_deviation_edit, &QLineEdit::editingFinished, this,
            [=] { engine()->set_fsk_deviation(fsk_deviation_edit->get_value()); });
    // setChecked does not emit clicked, so update_ui can set the boxes without calling these
    // setters.
    connect(gray_box, &QAbstractButton::clicked, this, [=](bool on) { engine()->set_gray_enable(on); });
    connect(show_symbol_box, &QAbstractButton::clicked, this,
            [=](bool on) { engine()->set_show_constellation_symbol(on); });
    connect(notch_box, &QAbstractButton::clicked, this, [=](bool on) { engine()->set_multitone_notch_enable(on); });
    connect(single_side_box, &QAbstractButton::clicked, this,
            [=](bool on) { engine()->set_multitone_single_side(on); });
    connect(edit_constellation_button, &QAbstractButton::clicked, this, [this] { _run_constellation_dialog(); });
}

int ui_modulation_box_t::_run_constellation_dialog()
{
    // Runs modally on the stack with the main window as parent, and returns exec's result, which
    // _select_family checks against QDialog::Accepted.
    ui_dialog_custom_constellation_t dialog(cfg, find_main_window());
    return dialog.exec();
}

void ui_modulation_box_t::_select_family(int id)
{
    dsq::custom_iq_t* engine = cfg->get_engine();
    // The Custom family needs an existing constellation or an accepted dialog. On rejection,
    // update_ui checks the button of the engine's current family again, which undoes the click
    // that already checked Custom.
    if (id != k_custom) {
        engine->set_modulation_type(id);
    } else if (engine->has_custom_constellation()) {
        qDebug() << "slot set_modulation_type";
        engine->set_modulation_type(k_custom);
    } else if (_run_constellation_dialog() == QDialog::Accepted) {
        cfg->get_engine()->set_modulation_type(k_custom);
    } else {
        update_ui();
    }
}

void ui_modulation_box_t::update_ui()
{
    const dsq::custom_iq_t* engine = cfg->get_engine();
    const int family = engine->get_modulation_type();
    const bool fsk_deviation = engine->is_fsk_deviation_enabled();
    // The range check guards the five-entry arrays, so any other type leaves the buttons and the
    // stacks as they were.
    if (family >= 0 && family < 5)
        family_buttons[family]->setChecked(true);
    select_by_text(apsk_qam_list, engine->get_apsk_qam_modulation());
    select_by_text(mfsk_list, engine->get_mfsk_modulation());
    gray_box->setChecked(engine->get_gray_enable());
    show_symbol_box->setChecked(engine->get_show_constellation_symbol());
    notch_box->setChecked(engine->get_multitone_notch_enable());
    single_side_box->setChecked(engine->get_multitone_single_side());
    fsk_deviation_edit->set_value(engine->get_fsk_deviation(), 2, QStringLiteral(" Hz"));
    multitone_mode_list->combo_box->setCurrentIndex(engine->get_multitone_mode() ? 1 : 0);
    lfm_mode_list->combo_box->setCurrentIndex(engine->get_lfm_mode() ? 1 : 0);
    apsk_qam_list->setEnabled(family == k_apsk_qam);
    mfsk_list->setEnabled(family == k_mfsk);
    struct pages_t {
        int view;
        int option;
    };
    // Indexed by family. For MFSK the option page depends on whether the engine enables a
    // deviation: family 1 with it off shows the MFSK view and the blank option page. Custom reuses
    // the constellation view.
    const pages_t pages[] = {{k_view_constellation, k_page_gray},
                             {k_view_mfsk, fsk_deviation ? k_page_fsk : k_page_empty},
                             {k_view_multitone, k_page_multitone},
                             {k_view_constellation, k_page_custom},
                             {k_view_lfm, k_page_empty}};
    if (family >= 0 && family < 5) {
        views->setCurrentIndex(pages[family].view);
        option_pages->setCurrentIndex(pages[family].option);
    }
    // "MSK" has no deviation table: its view area stays blank.
    mfsk_view->setVisible(fsk_deviation && views->currentIndex() == k_view_mfsk);
    // setText does not emit editingFinished, so the name is not sent back to the engine.
    custom_name_edit->setText(QString::fromStdString(engine->get_custom_constellation_name()));
}

void ui_modulation_box_t::recall(dsq::cfg_custom_iq_t* cfg_)
{
    // Reconnecting with UniqueConnection links the new engine without duplicating a link already
    // made.
    cfg = cfg_;
    connect(cfg->get_engine(), &dsq::custom_iq_t::sig_update_ui, this, &ui_modulation_box_t::update_ui,
            Qt::UniqueConnection);
    // Refreshes the panel before the views, and each view's set_cfg then refreshes itself from the
    // same cfg.
    update_ui();
    constellation_view->set_cfg(cfg);
    mfsk_view->set_cfg(cfg);
    multitone_view->set_cfg(cfg);
    lfm_view->set_cfg(cfg);
}
