#pragma once

class QAccessibleEvent;

namespace widgets {

// Makes every LogView reach assistive technology as read-only multi-line text, named as
// the view is, whose lines, caret and selection can be read through the text interface.
// The first view made installs it; later calls do nothing.
void installLogViewAccessibility();

// Whether assistive technology listens: a view makes its announcements only then, so a
// log nobody reads costs nothing more.
bool logViewHeard();
// Passes an announcement of a view on to assistive technology.
void announceLogView(QAccessibleEvent* event);
// Where the announcements go instead while set (null for the platform's bridge): a test
// hears them there, as the bridge would. The one set before is returned.
using LogViewListener = void (*)(QAccessibleEvent*);
LogViewListener setLogViewListener(LogViewListener listener);

}  // namespace widgets
