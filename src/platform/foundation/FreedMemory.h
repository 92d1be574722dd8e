#pragma once

// The C library's side of the app's memory (glibc's allocator; no-ops elsewhere).

// Keeps glibc handing large freed blocks, and the free tops of its arenas, back to the
// system as they are freed. Left to itself it raises both limits to the size of the
// first large block freed (the catalogue's answer: megabytes), and from then on keeps
// that much freed scratch in every arena, resident, for the rest of the run. Call it
// first thing in main.
void keepFreedMemoryReturnable();

// Hands the pages of freed blocks inside the arenas back to the system: after a worker
// has decoded megabytes, what it freed lies among the records it made. Takes a few
// milliseconds: call it on a worker, never on the main thread.
void returnFreedMemoryToSystem();

// The same on a worker, for the end of a burst of work on the main thread (a refresh's
// thousands of image answers, a chain of uploads): the blocks it freed lie among the
// screens' own. A call while one is still waiting adds none.
void returnFreedMemoryToSystemSoon();
