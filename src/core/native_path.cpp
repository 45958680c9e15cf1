/*
 * Converts paths for display by one shared setting, shownForm, which PathFormScope replaces and
 * then restores.
 */
#include "core/native_path.hpp"

namespace core {

namespace {
PathForm shownForm = kBuildPathForm;
}  // namespace

QString nativePath(const QString& path) {
    if (shownForm == PathForm::Slashes) return path;
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QChar nativeSeparator() {
    return shownForm == PathForm::Slashes ? QLatin1Char('/') : QLatin1Char('\\');
}

PathFormScope::PathFormScope(PathForm form) : before_(shownForm) { shownForm = form; }

// Nested scopes must end in reverse order, or an outdated form is restored.
PathFormScope::~PathFormScope() { shownForm = before_; }

}  // namespace core
