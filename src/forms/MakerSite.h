#pragma once

#include <QString>

// The maker's web site. Its host is set when the program is configured
// (the CMake cache variable KELVO_MAKER_HOST); everything that names the site
// takes it from here.
namespace MakerSite {

// The bare host name, as the about box shows and opens it.
QString host();

// The host without a leading "www.", as the tray menu's side bar shows it.
QString shortHost();

// The pages the tray menu and the about box open.
QString helpPage();
QString qnaPage();
QString donatePage();

} // namespace MakerSite
