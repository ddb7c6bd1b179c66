/*
 * Maps each template to its built-in document and fills in its placeholders. The first call to
 * source builds all seven documents once, in a static array that is indexed by the enum value, so
 * the array order must follow the enum. fill copies that document and then replaces the
 * placeholder of each value in turn.
 */
#include "questions/Templates.h"

#include "platform/Text.h"

#include <array>

// Made at build time by tools/embedtemplates.
namespace TemplateDocuments {
extern const char kRobustQuadratic[];
extern const char kRobustCosine[];
extern const char kSimulationPower[];
extern const char kSimulationVelocity[];
extern const char kToleranceBeam[];
extern const char kToleranceShaft[];
extern const char kToleranceCircuit[];
} // namespace TemplateDocuments

namespace Templates {

QList<Template> all()
{
    return {Template::RobustQuadratic, Template::RobustCosine, Template::SimulationPower, Template::SimulationVelocity,
        Template::ToleranceBeam, Template::ToleranceShaft, Template::ToleranceCircuit};
}

const QString& source(Template t)
{
    namespace d = TemplateDocuments;
    // The documents are plain ASCII.
    static const std::array<QString, 7> documents{
        QString::fromLatin1(d::kRobustQuadratic),
        QString::fromLatin1(d::kRobustCosine),
        QString::fromLatin1(d::kSimulationPower),
        QString::fromLatin1(d::kSimulationVelocity),
        QString::fromLatin1(d::kToleranceBeam),
        QString::fromLatin1(d::kToleranceShaft),
        QString::fromLatin1(d::kToleranceCircuit),
    };
    // The enum values 0 to 6 index the array, so a new template needs an entry here and in all().
    return documents[std::size_t(t)];
}

QString fill(Template t, const QList<Value>& values)
{
    QString text = source(t);
    // Each replacement works on the text left by the one before it.
    for (const Value& v : values)
        text = platform::Replace(text, v.placeholder, v.text);
    return text;
}

} // namespace Templates
