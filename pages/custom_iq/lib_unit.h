#pragma once
// A quantity together with the unit it is expressed in. Each class knows its units (a key and a
// text each), converts between them, accepts a value typed with a unit text and writes the value
// with a number of decimals kept per unit. QtCore only.
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

// The generic unit value: multipliers "G", "M", "k" and "x1" (keys 0 to 3, shrinking by 1000).
// While not switchable the object keeps its unit: values given in another unit are converted
// into it and set_unit does nothing.
class libUnit {
public:
    libUnit(int unit, double value);
    virtual ~libUnit();
    libUnit(const libUnit&) = delete;
    libUnit& operator=(const libUnit&) = delete;

    virtual double get_value();
    virtual double get_value_in_unit(int unit);
    virtual QString get_unit_text(int unit);
    virtual QStringList get_unit_texts();
    virtual void set_value(double value);
    virtual void set_value_with_unit_text(double value, const QString& unit_text);
    virtual void set_value_in_unit(double value, int unit);
    virtual void set_unit_switchable(bool switchable);
    virtual int get_unit();
    virtual void set_unit(int unit);
    virtual void set_decimals(int unit, int decimals);
    virtual int get_decimals(int unit);
    virtual QString to_string(int unit);

    bool has_unit(int unit) const;

protected:
    using unit_list_t = QVector<QPair<int, QString>>;
    // Replaces the unit list and the decimals with the given table.
    void _set_units(const unit_list_t& list, const QVector<int>& decimals_in_list_order);
    void _clamp_negative_decimals();

    // The frequency, time and symbol-rate classes: keys 0 to 3 a factor 1000 apart. `grows` is
    // +1 when the key grows with the size of the unit, -1 when it shrinks.
    double _thousand_value_in_unit(int target, int grows) const;
    void _thousand_set_value_in_unit(double x, int target, int grows);
    void _thousand_set_unit(int target, int grows);
    void _thousand_set_all_decimals(int d, bool relative, int grows);
    int _thousand_find_best_unit(double& value_out, int& unit_out, int grows) const;
    // find_best_unit's choice written as number and unit texts.
    void _best_unit_text(double best_value, int best_unit, int best_decimals, QString& number_text,
                         QString& unit_text);

    int unit;
    unit_list_t units;
    QMap<int, int> decimals;
    double value;
    bool unit_switchable = false;
};

// libUnit under its own name.
class LibNumUnit : public libUnit {
public:
    LibNumUnit(int unit, double value);
};
