/*
 * Default answers for a transfer file: opening for read succeeds, while writing, erasing and
 * reading data are refused until a derived class overrides them.
 */
#include "TFileInterface.h"

TFileInterface::~TFileInterface() {}

void TFileInterface::FileStartup() {}

bool TFileInterface::OpenFileForWrite(SlavePortT, u32) { return false; }

bool TFileInterface::OpenFileForRead(SlavePortT) { return true; }

// True at once, so a caller that repeats until true stops after one call.
bool TFileInterface::PrepareRead(SlavePortT, u32, bool) { return true; }

void TFileInterface::CloseFile(SlavePortT, char) {}

bool TFileInterface::EraseFile() { return false; }

bool TFileInterface::WriteFile(SlavePortT, u32, u16, u8*) { return false; }

bool TFileInterface::ReadFile(SlavePortT, u32, u16, u8*) { return false; }

u32 TFileInterface::GetFileSize(SlavePortT) { return 0; }

bool TFileInterface::CheckFile() { return true; }
