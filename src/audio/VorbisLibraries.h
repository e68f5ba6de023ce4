#pragma once
// The four libraries of the Ogg Vorbis sink, in their fixed order: libogg, libvorbis,
// libvorbisfile, libvorbisenc. Loaded by the first sink and kept for the whole program (main thread).
namespace rova {

// Loads those not loaded yet.
void LoadVorbisLibraries();
// Releases all four; the next LoadVorbisLibraries looks for them again.
void UnloadVorbisLibraries();
// Raises EACSException "<file> library could not be loaded." for the first one missing.
void RequireVorbisLibraries();
// Raises EACSException when one of them lacks an entry point the encoder needs.
void RequireVorbisEntryPoints();

}  // namespace rova
