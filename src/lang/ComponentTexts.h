#pragma once

class QObject;
struct LanguageValue;

// Puts a caption and a hint onto a component by its kind, first match wins:
// an action takes both (its menu items follow it); a plain combo box takes
// the caption's lines as its items; a menu item takes the caption; a picture
// takes the caption as its hint; any other widget takes its text and hint.
// Components of no kind (timers, lists, tray icons, stores) are left alone.
void applyTexts(QObject &component, const LanguageValue &texts);
