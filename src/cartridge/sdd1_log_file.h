// The ".dat" file beside an S-DD1 cartridge: every transfer that has asked for decompression, as
// bare 8-byte records in the order of their source addresses.
#pragma once

// A file that is missing or cannot be read leaves the log empty.
void sdd1_read_log_file();

// Writes nothing unless the log has grown, and never replaces a file that could not be read. The
// log is no concern of the player's, so a failure is not reported; the next save tries again.
void sdd1_write_log_file();
