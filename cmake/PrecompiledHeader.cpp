// The precompiled headers are built from this empty file; see cmake/KestroTargets.cmake.
