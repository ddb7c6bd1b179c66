#pragma once
// Question templates: whole RTF question documents with an equation picture
// and placeholders ("<<TARGET>>", "<<Vm>>", ...) that a generator fills with
// the numbers it draws. A filled template is stored as it is, without the
// RTF wrapper of the other generated questions.
//
// The documents are built from questions/templates at build time, each with
// its picture as hexadecimal PNG data.

#include <QList>
#include <QString>

namespace Templates {

enum class Template {
    RobustQuadratic, // robust design, y = a + bP + cP^2 + dT
    RobustCosine, // robust design, y = d[cos((T + a)/(b Pi))] + cP
    SimulationPower, // Monte Carlo, P = V^2 / (R1 + R2)
    SimulationVelocity, // Monte Carlo, v = v_o e^(-kt)
    ToleranceBeam, // tolerance design, cantilever beam deflection
    ToleranceShaft, // tolerance design, shaft strain energy
    ToleranceCircuit, // tolerance design, P = V^2 / R
};

// Every template, in the order above.
QList<Template> all();

// The document as shipped (never changed by filling).
const QString& source(Template t);

// A placeholder as the document writes it ("<<TARGET>>") and its value text.
struct Value {
    QString placeholder;
    QString text;
};

// The template with each placeholder replaced, in the order given, by its
// text: the first occurrence only, nothing escaped, nothing else changed. A
// placeholder the document does not hold changes nothing.
QString fill(Template t, const QList<Value>& values);

} // namespace Templates
