#pragma once

// Counts the calls that change what a folder holds (renames, links, folders made and
// removed, files removed) once armed, and kills the process or refuses them as the
// environment says (FileSystemStops.cpp).
namespace FileSystemStops {
void arm();
void disarm();
// The calls counted since armed.
long changesMade();
}
