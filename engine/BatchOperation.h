// Encrypt or decrypt: the one operation type of the file job's callers, here beside
// the job so the batch loop, the window and the command-line tool's options (which
// do not link the batch loop) all see it.
#pragma once

enum class BatchOperation { Encrypt, Decrypt };
