// The fixed-argument functions of orders and notices (legacy_road.h gives their skeleton):
//   GetOrderStatus  criteria record -> one record per order status row (table text)
//   GetNewNotice    the user's new notices as text, into the caller's array
//
// GetNewNotice hands the notices over whole or not at all: a text that does not fit the array
// (kCallerResultArraySize bytes with its zero) is refused with -9, its whole length in *length
// and the array holding the empty text; the notices are then not acknowledged, so the host keeps
// them. Only a text delivered whole is acknowledged (ConfirmNoticeHandOver). The notice interval
// is stamped only by a call that delivered nothing.
#pragma once

int GetOrderStatusImpl(const char* arguments, char** result, int* length, char* message);
int GetNewNoticeImpl(char* array, int* length, char* message);
