// Stand-ins for the dispatch unit until it joins the module: the XmlComm body, the translation of
// failure texts and the business registry's construction and tear-down.
#pragma once

#include "types/qv_string.h"

int XmlCommImpl(const char* request, char** result, int* resultLength, char* message);
QVString TranslateErrorMessage(const QVString& text, bool flag);
void CreateBusinessRegistry();
void DestroyBusinessRegistry();
