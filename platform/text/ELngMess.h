#pragma once

// A text id of the language tables, 0-1291.
enum ELngMess : unsigned {
    LNG_FIRST_TEXT = 0,
    LNG_LANGUAGE_NAME = 2,
    LNG_LAST_TEXT = 1291,
    LNG_NO_TEXT = 1292  // no text
};
