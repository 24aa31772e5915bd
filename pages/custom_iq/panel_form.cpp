#include "panel_form.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedLayout>

QFormLayout* new_panel_form()
{
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(4);
    return form;
}

QStackedLayout* install_panel_form(QGroupBox* body, QFormLayout* form, bool with_empty_page)
{
    auto* form_page = new QWidget(body);
    form_page->setLayout(form);
    auto* stack = new QStackedLayout;
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(form_page);
    if (with_empty_page)
        stack->addWidget(new QWidget(body));
    body->setLayout(stack);
    return stack;
}
