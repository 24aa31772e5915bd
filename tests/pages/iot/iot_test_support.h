#pragma once
// The IoT trees and dialogs on real configurations: the shared tree fixture, quiet configurations
// (some getters print their counts) and the MHR dialogs answered through the modal helper.
#include "gui_test_support.h"
#include "test_support.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace iot_test {

// Runs f with the configurations' count lines kept off the test output.
template <class fn_t>
void quietly(fn_t&& f)
{
    brimvale_test::capture_stdout([&] { f(); });
}

// Picks a list item as the user does: both activation signals.
inline void choose_text(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    list->setCurrentIndex(index);
    emit list->activated(index);
    emit list->textActivated(text);
}

using brimvale_test::pick;

// Hands source's settings to target as a recall does: through the protocol's state-file section.
template <class cfg_t>
void recall_into(cfg_t& source, cfg_t& target)
{
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("ProtocolConfiguration");
    bool ok = false;
    quietly([&] { ok = source.save_state(section) && target.load_state(section); });
    ASSERT_TRUE(ok);
}

} // namespace iot_test
