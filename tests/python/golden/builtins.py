import math

import random

import datetime as _tavro_datetime

def __tavro_type_of(value):
    if value is None:
        return "null"
    if isinstance(value, bool):
        return "bool"
    if isinstance(value, int):
        return "int"
    if isinstance(value, float):
        return "float"
    if isinstance(value, str):
        return "string"
    if isinstance(value, list):
        return "list"
    if isinstance(value, dict):
        return "dict"
    if type(value).__name__ == "date":
        return "date"
    if type(value).__name__ == "datetime":
        return "datetime"
    return type(value).__name__

def main():
    print(abs((-3)))
    print(max(2, 9))
    print(min(2, 9))
    print(pow(2, 10))
    print(round(2.5))
    print(round(3.5))
    print((int('42') + 1))
    print(float('1.5'))
    print(str(3.0))
    print(bool(0))
    print(math.floor(2.7))
    print(math.ceil(2.1))
    print(math.sqrt(16))
    print(math.log(8, 2))
    print(((math.sin(0.0) + math.cos(0.0)) + math.tan(0.0)))
    print(random.randint(4, 4))
    print(_tavro_datetime.date(2024, 2, 29))
    print(_tavro_datetime.datetime(2024, 1, 2, 3, 4, 5))
    print(__tavro_type_of(_tavro_datetime.date.today()))
    print(__tavro_type_of(_tavro_datetime.datetime.now()))
    print(((((((__tavro_type_of(1) + ' ') + __tavro_type_of(1.0)) + ' ') + __tavro_type_of('s')) + ' ') + __tavro_type_of(True)))
    print(((((__tavro_type_of([1]) + ' ') + __tavro_type_of({'a': 1})) + ' ') + __tavro_type_of(None)))
    print(len('four'))

if __name__ == "__main__":
    main()