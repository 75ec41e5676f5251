// The stores layer: long-lived observable objects holding the signed-in person's state.
