"""Room pictures, painted from the collision grid."""


def make():
    return {}
