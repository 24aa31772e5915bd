#pragma once
// The body the setup panels of the Custom IQ page share: a form of label and field rows on the
// first page of a stack, and for the panels whose settings some families do not use, an empty
// second page shown instead.
class QFormLayout;
class QGroupBox;
class QStackedLayout;
class QWidget;

enum : int { k_panel_page_form = 0, k_panel_page_empty = 1 };

// A form without margins, rows 4 px apart, for install_panel_form.
QFormLayout* new_panel_form();

// Puts form on the stack's first page and the stack into body; with_empty_page adds the empty
// second page. Returns the stack.
QStackedLayout* install_panel_form(QGroupBox* body, QFormLayout* form, bool with_empty_page);

// Fields shrink with their panel and never grow wider than 200 px.
template <typename field_t>
field_t* narrow_field(field_t* field)
{
    field->setMinimumWidth(0);
    field->setMaximumWidth(200);
    return field;
}
