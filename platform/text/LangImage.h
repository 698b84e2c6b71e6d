#pragma once

// The built-in language tables in the order English, French, Spanish,
// Italian, German, Portuguese, ended by a null pointer. The tables are
// generated at build time from texts.tsv.
extern const unsigned char* const LangImage[];
