/*
 * Forwards PN type, seed and user bits to the PN source it was built over, and calls the change
 * callback only when a setter stores something. Saving writes the three values as child elements
 * of a new node. Loading reads them back and passes each through the same setters, so loaded
 * values are checked, trimmed and notified exactly like edits from the page.
 */
#include "cfg_pn_setup_facet.h"

#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "iot_word_tables.h"
#include "lib_report.h"

namespace dsq {

namespace {

using common_lib::lib_iot_prbs_code_t;

const char* const k_class = "cfg_pn_setup_facet_t";
const char* const k_node = "PnSetupNode";
const char* const k_pn_type = "PnType";
const char* const k_pn_seed = "PnSeed";
const char* const k_user_bits = "UserDefinedBits";

} // namespace

cfg_pn_setup_facet_t::cfg_pn_setup_facet_t(lib_iot_prbs_code_t* source) : pn_source(source)
{
}

void cfg_pn_setup_facet_t::set_pn_type(int32 pn_type)
{
    // An unchanged type returns before the range check and the notification, so a load that writes
    // back the current type stays silent.
    if (pn_type == pn_source->get_pn_type())
        return;
    if (pn_type != lib_iot_prbs_code_t::k_iot_pn9 && pn_type != lib_iot_prbs_code_t::k_iot_pn15 &&
        pn_type != lib_iot_prbs_code_t::k_iot_user) {
        report(k_class, "set_pn_type", "Unknown PN type ", pn_type, "!");
        return;
    }
    pn_source->set_pn_type(pn_type);
    _notify();
}

void cfg_pn_setup_facet_t::set_pn_seed(uint64 seed)
{
    // Compare only the low 16 bits: a seed of 0x10005 gives 0x0005, which equals a stored 5, so
    // nothing is stored and nothing is notified.
    const auto low = std::uint16_t(seed & 0xFFFFu);
    if (low == std::uint16_t(pn_source->get_pn_seed() & 0xFFFFu))
        return;
    pn_source->set_pn_seed(low);
    _notify();
}

bool cfg_pn_setup_facet_t::set_user_defined_bits(const std::string& text)
{
    // The length is checked before anything is stored, so a refused text leaves the source's bits
    // as they were.
    if (text.size() > k_max_user_bits) {
        report(k_class, "set_user_defined_bits", "User bits must hold at most ", k_max_user_bits, " characters, not ",
               text.size(), "!");
        return false;
    }
    pn_source->set_user_defined_bits(text);
    _notify();
    return true;
}

void cfg_pn_setup_facet_t::_notify()
{
    // The callback stays empty until set_callback, and changes made before then are silent.
    if (change_callback)
        change_callback(true);
}

bool cfg_pn_setup_facet_t::save_pn_setup_node(pugi::xml_node parent) const
{
    pugi::xml_node node = parent.append_child(k_node);
    state_xml::add_text(node, k_pn_type, iot_word_of(iot_pn_type_names(), get_pn_type()));
    // The seed is masked to the same 16 bits set_pn_seed stores.
    state_xml::add_integer(node, k_pn_seed, get_pn_seed() & 0xFFFFu);
    state_xml::add_text(node, k_user_bits, pn_source->get_user_defined_bits());
    return true;
}

bool cfg_pn_setup_facet_t::load_pn_setup_node(pugi::xml_node parent)
{
    const pugi::xml_node node = parent.child(k_node);
    int32 pn_type = get_pn_type();
    // Only a true result from get_enum_value applies a type; otherwise pn_type keeps the current
    // type and no setter runs.
    if (common_lib::lib_xml_common_t::get_enum_value(iot_pn_type_names(), state_xml::child_text(node, k_pn_type), pn_type))
        set_pn_type(pn_type);
    set_pn_seed(state_xml::child_number<uint64>(node, k_pn_seed) & 0xFFFFu);
    // The setter's result is ignored: an over-long text is reported, the old bits stay, and the
    // load still returns true.
    set_user_defined_bits(state_xml::child_text(node, k_user_bits));
    return true;
}

} // namespace dsq
