#!/bin/sh
# Builds the hello world sample.
set -e
c++ -O2 -o hello "src/hello world.cpp"
