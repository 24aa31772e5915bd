#pragma once
// The IoT trees and dialogs on real configurations: the shared tree fixture, quiet configurations
// (some getters print their counts) and the MHR dialogs answered through the modal helper.
#include "gui_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace iot_test {

// Runs f with the configurations' count lines kept off the test output.
template <class fn_t>
void quietly(fn_t&& f)
{
    brimvale_test::capture_stdout([&] { f(); });
}

// Types into a dialog field as the user does: the text, then the end of the edit.
inline void type_field(QLineEdit* field, const QString& text)
{
    field->setText(text);
    emit field->editingFinished();
}

// Picks a list item as the user does: both activation signals.
inline void choose_text(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    list->setCurrentIndex(index);
    emit list->activated(index);
    emit list->textActivated(text);
}

inline void choose_state(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace iot_test
