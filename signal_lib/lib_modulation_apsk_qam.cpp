/*
 * Keeps eight constellation members and points constellation_ at the one that supports the
 * requested type, starting with ASK. A type change moves to a supporting member, copies the
 * previous member's settings into it, then lets the base set the type. After that, OQPSK forces an
 * even oversampling ratio, and the filter is swapped between half sine and gaussian or root cosine
 * to match. set_filter_type and set_oversampling_ratio keep the same rules on every later change.
 */
#include "lib_modulation_apsk_qam.h"

#include "lib_report.h"

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_modulation_apsk_qam_t";
} // namespace

lib_modulation_apsk_qam_t::lib_modulation_apsk_qam_t() : lib_modulation_base_t(k_modulator_apsk_qam)
{
    // Every member is given the filter type up front, so whichever member becomes current already
    // agrees with the filter.
    for (lib_constellation_base_t* member : _members())
        _sync_filter_type(*member);
    lib_modulation_apsk_qam_t::_set_constellation_inst();
    symbol_data_.set_bits_per_symbol(constellation_->get_bits_per_symbol());
}

bool lib_modulation_apsk_qam_t::set_constellation_type(int32 type)
{
    if (!_check_constellation_inst())
        return false;
    // There is no switch when the current member handles the type; otherwise the first supporting
    // member in member order takes over.
    if (!constellation_->is_type_supported(type)) {
        for (lib_constellation_base_t* member : _members()) {
            if (!member->is_type_supported(type))
                continue;
            member->set_constellation_type(type);
            member->copy_settings(*constellation_);
            constellation_ = member;
            break;
        }
    }
    // A type no member supports fails here with the constellation's report.
    if (!lib_modulation_base_t::set_constellation_type(type))
        return false;
    // The ratio rule calls this class's set_oversampling_ratio, which applies the rule again. The
    // ratio is even by then, so the recursion stops after one step, e.g. 3 becomes 4.
    _apply_oqpsk_ratio_rule();
    _apply_oqpsk_filter_rule();
    return true;
}

bool lib_modulation_apsk_qam_t::set_filter_type(int32 type)
{
    if (!_is_oqpsk() && type == lib_filter_t::k_filter_half_sine) {
        report(k_class, "set_filter_type", "Current modulation type DON'T support half-sine filter!");
        return false;
    }
    if (_is_oqpsk() && type == lib_filter_t::k_filter_gaussian) {
        report(k_class, "set_filter_type", "Current modulation type DON'T support gaussian filter!");
        return false;
    }
    return lib_modulation_base_t::set_filter_type(type);
}

bool lib_modulation_apsk_qam_t::set_oversampling_ratio(uint32 ratio)
{
    if (!lib_modulation_base_t::set_oversampling_ratio(ratio))
        return false;
    _apply_oqpsk_ratio_rule();
    return true;
}

void lib_modulation_apsk_qam_t::_set_constellation_inst()
{
    constellation_ = &ask_;
}

void lib_modulation_apsk_qam_t::_apply_oqpsk_ratio_rule()
{
    if (_is_oqpsk() && oversampling_ratio_ % 2 != 0)
        set_oversampling_ratio(oversampling_ratio_ + 1);
}

void lib_modulation_apsk_qam_t::_apply_oqpsk_filter_rule()
{
    const int32 filter = get_filter_type();
    // Gaussian is refused for OQPSK, so it is replaced with half sine; leaving OQPSK replaces half
    // sine with root cosine. Any other filter is kept.
    if (_is_oqpsk() && filter == lib_filter_t::k_filter_gaussian)
        set_filter_type(lib_filter_t::k_filter_half_sine);
    else if (!_is_oqpsk() && filter == lib_filter_t::k_filter_half_sine)
        set_filter_type(lib_filter_t::k_filter_root_cosine);
}

std::array<lib_constellation_base_t*, 8> lib_modulation_apsk_qam_t::_members()
{
    return {&ask_, &pr_ask_, &psk_, &oqpsk_, &dpsk_, &hdpsk_, &apsk_, &qam_};
}

bool lib_modulation_apsk_qam_t::_is_oqpsk() const
{
    // False when there is no constellation, so the rules treat that case as non-OQPSK.
    return constellation_ != nullptr && constellation_->get_constellation_type() == int32(k_const_oqpsk);
}

} // namespace common_lib
} // namespace dsq
