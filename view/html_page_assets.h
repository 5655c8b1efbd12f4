// The style sheet and the script of HtmlPage, kept apart from the writer so each reads whole.
#pragma once

namespace atlas::detail {

// CSS for the page around the inline SVG: the drawing on the left, the panel on the right.
const char* HtmlPageStyle();

// The page's script: pan and zoom (wheel, drag, fit), the subarea panel on hover and click,
// the search by id and the route list. It reads only the SVG's data-* attributes.
const char* HtmlPageScript();

}  // namespace atlas::detail
