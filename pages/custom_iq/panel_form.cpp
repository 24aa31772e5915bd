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
    // Only the page shown claims room: a panel showing nothing leaves its width to the others.
    QObject::connect(stack, &QStackedLayout::currentChanged, body, [stack, body](int current) {
        for (int i = 0; i < stack->count(); ++i) {
            const QSizePolicy::Policy policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
            stack->widget(i)->setSizePolicy(policy, policy);
        }
        // A hidden page's new policy reaches no layout by itself.
        stack->invalidate();
        body->updateGeometry();
    });
    return stack;
}
