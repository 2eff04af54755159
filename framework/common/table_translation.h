// Translation of loaded system tables into the current charset of the language layer
// (language_layer.h), as the loader of the system parameter tables applies it after reading and
// deciphering them. Values change in place; keys, field names and section names never do. A text
// the layer cannot translate stays as it was. Exceptions of the language layer (no charset set)
// pass to the caller.
#pragma once

class TIni;
class TIniPlus;

// Charset 936: nothing. 950: every value of every section. Any other charset: every value of
// every section except "PBPVCCOD" and "SYPVCLST", which stay as they are.
void TranslateIniValues(TIni& ini);
// Charset 936: nothing. Otherwise every field value of every record of every section.
void TranslateIniPlusValues(TIniPlus& table);

// The same operations under the names the system information's users call them by.
inline void ConvertIniToCurrentCharset(TIni& ini) { TranslateIniValues(ini); }
inline void ConvertIniPlusToCurrentCharset(TIniPlus& table) { TranslateIniPlusValues(table); }
