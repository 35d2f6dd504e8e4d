"""Picture generator modules for firstbell (see tools/make_images.py)."""
